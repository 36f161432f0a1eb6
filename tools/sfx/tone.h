#pragma once

#include <cstdint>
#include <vector>

#include "tools/sfx/envelope.h"
#include "tools/sfx/oscillator.h"

namespace sfx {

/// One voice of a sound: a wave with its pitch movement, filters and envelope. A sound is a few
/// of these mixed.
struct Tone {
    Wave wave = Wave::Sine;
    /// Seconds into the sound where it starts.
    double at = 0.0;
    /// Pitch at the start, Hz; for noise, how often a new random value is drawn (a low rate
    /// gives a grainy crunch, the sample rate a hiss).
    double hz = 440.0;
    /// Semitones the pitch glides over `slideTime` seconds (0 = the tone's whole length).
    double slide = 0.0;
    double slideTime = 0.0;
    /// Arpeggio: semitones above `hz`, one for each `stepTime` seconds, the last one held.
    std::vector<int> steps = {};
    double stepTime = 0.0;
    /// Vibrato depth in semitones and its rate in Hz.
    double vibrato = 0.0;
    double vibratoHz = 0.0;
    /// Share of the cycle a square spends high.
    double duty = 0.5;
    Envelope envelope = {};
    double gain = 1.0;
    /// One-pole filter corners in Hz (0 = off); the low pass glides to `lowPassEndHz` over the
    /// tone when that is set.
    double lowPassHz = 0.0;
    double lowPassEndHz = 0.0;
    double highPassHz = 0.0;
    std::uint32_t seed = 1;
};

/// Seconds from the start of the sound to the end of the tone.
double toneEnd(const Tone& tone);

/// Frequency of a MIDI note number (69 = A 440 Hz), equal temperament.
double noteHz(int note);

/// Adds the tone into `mix`, which starts at the sound's time 0. Without `wrap` the mix grows to
/// hold the whole tone; with it, the mix is a loop and what runs past its end comes in again at
/// its start, so the loop joins without a seam.
void addTone(const Tone& tone, std::vector<double>& mix, bool wrap);

}  // namespace sfx
