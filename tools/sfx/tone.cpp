/*
 * Renders one tone sample by sample and adds it to a mix. For each sample the pitch movement sets
 * the phase step, the wave or held noise gives a value, and that passes through the low pass, the
 * high pass, the envelope and the gain. Phase, noise and filter state are local to one call, so
 * tones do not affect each other.
 */
#include "tools/sfx/tone.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tools/sfx/noise.h"
#include "tools/sfx/one_pole.h"
#include "tools/sfx/sample_format.h"
#include "tools/sfx/steady_math.h"

namespace sfx {
namespace {

double semitonesAt(const Tone& tone, double t, double length) {
    const double slideTime = tone.slideTime > 0.0 ? tone.slideTime : length;
    double semitones = tone.slide * std::min(t / slideTime, 1.0);
    if (!tone.steps.empty()) {
        const double index = tone.stepTime > 0.0 ? std::floor(t / tone.stepTime) : 0.0;
        const std::size_t last = tone.steps.size() - 1;
        // The index stops at the last step, which is held: with stepTime 0.1 and three steps, t =
        // 0.35 gives index 3, used as 2.
        semitones += tone.steps[std::min(static_cast<std::size_t>(index), last)];
    }
    if (tone.vibrato != 0.0)
        semitones += tone.vibrato * sineOfTurns(tone.vibratoHz * t);
    return semitones;
}

}  // namespace

double toneEnd(const Tone& tone) {
    return tone.at + tone.envelope.length();
}

double noteHz(int note) {
    // Twelve semitones double the frequency, so note 81 gives 880 Hz.
    return 440.0 * exp2Steady((note - 69) / 12.0);
}

void addTone(const Tone& tone, std::vector<double>& mix, bool wrap) {
    const double length = tone.envelope.length();
    const auto first = static_cast<std::size_t>(std::floor(tone.at * kSampleRate + 0.5));
    const auto count = static_cast<std::size_t>(std::ceil(length * kSampleRate));
    if (!wrap && mix.size() < first + count)
        mix.resize(first + count, 0.0);
    // Wrapping takes a remainder by the mix's size, which must not be zero.
    if (mix.empty())
        return;

    NoiseSource noise(tone.seed);
    OnePoleLowPass lowPass;
    OnePoleHighPass highPass;
    lowPass.setCutoff(tone.lowPassHz);
    highPass.setCutoff(tone.highPassHz);
    double phase = 0.0;
    double held = noise.next();
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = tone.hz * exp2Steady(semitonesAt(tone, t, length) / 12.0);
        // A step of at most 1 means one subtraction is enough to bring the noise phase back below
        // 1.
        const double step = std::min(hz / kSampleRate, 1.0);
        double value = 0.0;
        if (tone.wave == Wave::Noise) {
            value = held;
            phase += step;
            if (phase >= 1.0) {
                phase -= 1.0;
                held = noise.next();
            }
        } else {
            value = periodicWave(tone.wave, phase, step, tone.duty);
            phase = fraction(phase + step);
        }
        if (tone.lowPassEndHz > 0.0)
            lowPass.setCutoff(tone.lowPassHz + (tone.lowPassEndHz - tone.lowPassHz) * t / length);
        value = highPass.process(lowPass.process(value));
        // In a loop of 100 samples, a tone starting at 90 puts its sample 15 at index 5.
        const std::size_t at = wrap ? (first + i) % mix.size() : first + i;
        mix[at] += value * tone.envelope.level(t) * tone.gain;
    }
}

}  // namespace sfx
