#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/wav_file.h"

namespace engine {

/// A sound ready for the mixer: stereo float frames (-1 to 1) at the output's rate, so mixing
/// never converts anything.
struct SoundClip {
    int sampleRate = 0;
    /// Left, right, left, right, ...
    std::vector<float> frames;
    std::size_t frameCount() const { return frames.size() / 2; }
};

/// `sound` at `sampleRate`, linearly resampled, mono spread to both sides.
SoundClip toClip(const PcmSound& sound, int sampleRate);

}  // namespace engine
