/*
 * Turns a small table of bars into a flat list of tones, each with its start in seconds from the
 * top of the loop. Bass, drums and arpeggio are added bar by bar, while the lead is added once
 * over the whole table because its notes may last across a bar line. The parts share only the list
 * they append to, so the tones are grouped by part and bar, not sorted by time.
 */
#include "tools/sfx/music_loop.h"

#include <array>
#include <cstdint>

namespace sfx {
namespace {

// At 125 beats a minute a beat lasts 0.48 s, an eighth 0.24 s and a sixteenth 0.12 s, which makes
// a bar 1.92 s and the loop 7.68 s.
constexpr double kBeat = 60.0 / kMusicBeatsPerMinute;
constexpr double kEighth = kBeat / 2;
constexpr double kSixteenth = kBeat / 4;

/// One chord a bar: its three notes (MIDI numbers) and the bass root.
struct Bar {
    std::array<int, 3> chord;
    int root;
    /// The lead in eighths: a MIDI note, or 0 to rest, or -1 to hold the note before.
    std::array<int, 8> lead;
};

constexpr int kHold = -1;

// clang-format off
constexpr std::array<Bar, kMusicBars> kBars = {{
    {{60, 64, 67}, 36, {76, 79, 84, 79, 76, 79, 81, kHold}},   // C
    {{57, 60, 64}, 33, {76, 81, 84, 81, 76, 81, 83, 84}},      // Am
    {{53, 57, 60}, 29, {77, 81, 84, 81, 77, 81, 84, 86}},      // F
    {{55, 59, 62}, 31, {86, 83, 79, 83, 86, kHold, 79, kHold}}, // G, its last note runs into C
}};
// clang-format on

void addBass(std::vector<Tone>& tones, int bar, const Bar& b) {
    // Root and its octave on eighths, a bouncing line.
    for (int i = 0; i < 8; ++i) {
        // Root 36 alternates between notes 48 and 60.
        const int note = b.root + 12 + (i % 2 == 1 ? 12 : 0);
        tones.push_back({.wave = Wave::Triangle,
                         .at = (bar * 8 + i) * kEighth,
                         .hz = noteHz(note),
                         .envelope = {0.004, 0.08, 0.6, 0.08, 0.06},
                         .gain = 0.55});
    }
}

void addDrums(std::vector<Tone>& tones, int bar) {
    for (int beat = 0; beat < 4; ++beat) {
        // Counted from the top of the loop: beat 1 of bar 2 is beat 9, at 4.32 s.
        const double at = (bar * 4 + beat) * kBeat;
        // A soft kick on every beat, a light hat between.
        tones.push_back({.wave = Wave::Sine,
                         .at = at,
                         .hz = 200,
                         .slide = -12,
                         .slideTime = 0.08,
                         .envelope = {0.002, 0.12},
                         .gain = 0.5});
        // Each hat has a seed of its own, 100 to 115, so the noise differs from hit to hit.
        tones.push_back({.wave = Wave::Noise,
                         .at = at + kEighth,
                         .hz = 22050,
                         .envelope = {0.001, 0.04},
                         .gain = 0.12,
                         .highPassHz = 6000,
                         .seed = static_cast<std::uint32_t>(100 + bar * 4 + beat)});
        // Beats 1 and 3, counted from 0, also get a longer, duller noise burst on top of the kick.
        if (beat % 2 == 1)
            tones.push_back({.wave = Wave::Noise,
                             .at = at,
                             .hz = 9000,
                             .envelope = {0.001, 0.09},
                             .gain = 0.22,
                             .lowPassHz = 5000,
                             .highPassHz = 900,
                             .seed = static_cast<std::uint32_t>(200 + bar * 4 + beat)});
    }
}

void addArpeggio(std::vector<Tone>& tones, int bar, const Bar& b) {
    constexpr std::array<int, 4> kPattern = {0, 1, 2, 1};
    for (int i = 0; i < 16; ++i) {
        // Up and back through the chord an octave higher: 60, 64, 67 plays as 72, 76, 79, 76, four
        // times a bar.
        const int note = b.chord[kPattern[i % 4]] + 12;
        tones.push_back({.wave = Wave::Square,
                         .at = (bar * 16 + i) * kSixteenth,
                         .hz = noteHz(note),
                         .duty = 0.25,
                         .envelope = {0.003, 0.1},
                         .gain = 0.16,
                         .lowPassHz = 2400});
    }
}

void addLead(std::vector<Tone>& tones) {
    // Flattened over the bars so a held note can run on into the next bar.
    std::vector<int> eighths;
    for (const Bar& b : kBars)
        eighths.insert(eighths.end(), b.lead.begin(), b.lead.end());
    for (std::size_t i = 0; i < eighths.size(); ++i) {
        // Rests and holds start no tone; a hold has already been counted by the note before it,
        // and one after a rest stays silent.
        if (eighths[i] <= 0)
            continue;
        std::size_t length = 1;
        // Stops at the end of the list, so a hold never wraps round to the first bar.
        while (i + length < eighths.size() && eighths[i + length] == kHold)
            ++length;
        // The other stages add 0.116 s, so a note rings 0.036 s into the next one: a single eighth
        // holds 0.16 s and lasts 0.276 s. The final note therefore ends at 7.716 s, just past the
        // loop's 7.68 s.
        const double hold = length * kEighth - 0.08;
        tones.push_back({.wave = Wave::Triangle,
                         .at = static_cast<double>(i) * kEighth,
                         .hz = noteHz(eighths[i]),
                         .vibrato = 0.12,
                         .vibratoHz = 5.5,
                         .envelope = {0.006, 0.05, 0.7, hold, 0.06},
                         .gain = 0.45});
        tones.push_back({.wave = Wave::Sine,
                         .at = static_cast<double>(i) * kEighth,
                         .hz = noteHz(eighths[i] + 12),
                         .envelope = {0.006, 0.05, 0.5, hold, 0.06},
                         .gain = 0.12});
    }
}

}  // namespace

std::vector<Tone> musicLoopTones() {
    std::vector<Tone> tones;
    for (int bar = 0; bar < kMusicBars; ++bar) {
        addBass(tones, bar, kBars[bar]);
        addDrums(tones, bar);
        addArpeggio(tones, bar, kBars[bar]);
    }
    addLead(tones);
    return tones;
}

}  // namespace sfx
