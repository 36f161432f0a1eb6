#pragma once

#include <cstddef>
#include <vector>

#include "tools/sfx/sample_format.h"
#include "tools/sfx/tone.h"

namespace sfx {

/// The music: four bars of 4/4 in C major (C, Am, F, G) at a tempo that puts a whole number of
/// samples in each beat, so the loop's length is exact.
inline constexpr int kMusicBeatsPerMinute = 125;
inline constexpr int kMusicBars = 4;
inline constexpr std::size_t kSamplesPerBeat = kSampleRate * 60 / kMusicBeatsPerMinute;
inline constexpr std::size_t kMusicLoopSamples = kSamplesPerBeat * 4 * kMusicBars;
static_assert(kSampleRate * 60 % kMusicBeatsPerMinute == 0, "a beat must be whole samples");

/// Bass, drums, an arpeggio of the chords and the lead, as tones over one turn of the loop.
std::vector<Tone> musicLoopTones();

}  // namespace sfx
