/*
 * Tests the synthesis parts one by one with inputs whose results can be worked out by hand. They
 * follow the path of a sound: tones shaped by envelopes are added into a mix of doubles, which is
 * levelled, faded, rounded to 16 bits and encoded as WAV bytes. Pitch is measured by counting
 * upward zero crossings and level by the largest absolute sample, so the tone tests do not depend
 * on exact waveforms. Everything happens in memory, without files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfx/envelope.h"
#include "tools/sfx/mastering.h"
#include "tools/sfx/noise.h"
#include "tools/sfx/one_pole.h"
#include "tools/sfx/sample_format.h"
#include "tools/sfx/steady_math.h"
#include "tools/sfx/tone.h"
#include "tools/sfx/wav_writer.h"

namespace sfx {
namespace {

/// Upward zero crossings in samples [from, to): one per cycle of a periodic wave.
int upwardCrossings(const std::vector<double>& mix, std::size_t from, std::size_t to) {
    // A crossing needs a negative sample followed by one at or above zero, so silence counts
    // nothing and a sample of exactly zero is not counted twice. The cycle that begins at `from`
    // has no earlier sample to compare with, which is one reason the pitch checks allow an error
    // of at least one.
    int count = 0;
    for (std::size_t i = from + 1; i < to && i < mix.size(); ++i)
        count += mix[i - 1] < 0.0 && mix[i] >= 0.0;
    return count;
}

double peakOf(const std::vector<double>& mix, std::size_t from = 0) {
    double peak = 0.0;
    for (std::size_t i = from; i < mix.size(); ++i)
        peak = std::max(peak, std::fabs(mix[i]));
    return peak;
}

/// A steady one-second tone: full level from the first sample to the last.
Tone steady(Wave wave, double hz) {
    // The envelope values are attack, decay, sustain, hold and release. The attack of 0.0001
    // seconds is just over two samples at 22050 Hz, and full sustain is held for one second with
    // no release.
    return {.wave = wave, .hz = hz, .envelope = {0.0001, 0.0, 1.0, 1.0, 0.0}};
}

TEST(SfxSteadyMathTest, MatchesTheLibraryWithinRounding) {
    // Covers -13.7 to 13.7 turns, so wrapping into a single turn is tried for negative and
    // positive phases alike.
    for (int i = -1000; i <= 1000; ++i) {
        const double turns = i * 0.0137;
        EXPECT_NEAR(sineOfTurns(turns), std::sin(2.0 * kPi * turns), 1e-13) << turns;
    }
    for (double x : {-20.5, -3.0, -1.0 / 12, 0.0, 0.25, 1.0, 7.0 / 12, 5.999, 14.2}) {
        const double expected = std::exp2(x);
        // The tolerance scales with the result, because the results run from below one millionth
        // to almost 19,000 and one absolute bound could not suit both ends.
        EXPECT_NEAR(exp2Steady(x), expected, expected * 1e-14) << x;
    }
    EXPECT_EQ(exp2Steady(3.0), 8.0);
    // The fraction is taken from the next lower whole number: -0.25 lies 0.75 above -1. A phase
    // handled this way never turns negative.
    EXPECT_EQ(fraction(-0.25), 0.75);
    EXPECT_EQ(fraction(2.0), 0.0);
}

TEST(SfxSteadyMathTest, NotesFollowEqualTemperament) {
    EXPECT_DOUBLE_EQ(noteHz(69), 440.0);
    EXPECT_DOUBLE_EQ(noteHz(81), 880.0);
    // Twelve notes double the frequency, so note 60 is nine steps below 440 Hz: 440 times 2 to the
    // power -9/12 is 261.6256.
    EXPECT_NEAR(noteHz(60), 261.6256, 1e-4);
}

TEST(SfxNoiseTest, TheSameSeedRepeatsAndAnotherSeedDiffers) {
    NoiseSource a(7), b(7), c(8), zero(0);
    double sum = 0.0;
    int differ = 0;
    for (int i = 0; i < 20000; ++i) {
        const double v = a.next();
        EXPECT_EQ(v, b.next());
        differ += v != c.next();
        ASSERT_GE(v, -1.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    // Two sources may agree by chance now and then, so up to 99 equal draws out of 20,000 are
    // accepted.
    EXPECT_GT(differ, 19900);
    // Evenly spread values between -1 and 1 would give a mean with a standard error of about 0.004
    // over this many draws, so 0.02 leaves ample room.
    EXPECT_NEAR(sum / 20000, 0.0, 0.02);
    // A zero seed would stick at zero in a plain xorshift.
    EXPECT_NE(zero.next(), zero.next());
}

TEST(SfxToneTest, EveryWaveSoundsAtItsPitchWithoutOffset) {
    const struct {
        const char* name;
        Tone tone;
    } cases[] = {
        {"sine", steady(Wave::Sine, 441)},
        {"square", steady(Wave::Square, 441)},
        {"narrow square",
         [] {
             Tone t = steady(Wave::Square, 441);
             t.duty = 0.125;
             return t;
         }()},
        {"triangle", steady(Wave::Triangle, 441)},
        {"saw", steady(Wave::Saw, 441)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> mix;
        addTone(c.tone, mix, false);
        ASSERT_GE(mix.size(), std::size_t{kSampleRate});
        EXPECT_NEAR(upwardCrossings(mix, 0, kSampleRate), 441, 1);
        double sum = 0.0;
        for (std::size_t i = 0; i < std::size_t{kSampleRate}; ++i)
            sum += mix[i];
        // The sum runs over one second, which is 441 whole cycles, so an average away from zero
        // points to an offset in the wave and not to a partly finished cycle.
        EXPECT_NEAR(sum / kSampleRate, 0.0, 0.01);
        // A pulse at 1 for an eighth of the cycle and at -1 for the rest averages -0.75; taking
        // that away lifts its top to 1.75, just under this bound.
        EXPECT_LE(peakOf(mix), 1.8);  // a narrow pulse sits off-centre once its offset is gone
        EXPECT_GE(peakOf(mix), 0.9);
    }
}

TEST(SfxToneTest, SlidesArpeggiosAndVibratoMoveThePitch) {
    const std::size_t tenth = kSampleRate / 10;
    Tone octaveUp = steady(Wave::Sine, 400);
    octaveUp.slide = 12;
    octaveUp.slideTime = 0.5;
    Tone arpeggio = steady(Wave::Sine, 400);
    arpeggio.steps = {0, 12, 24};
    arpeggio.stepTime = 0.3;
    Tone wobble = steady(Wave::Sine, 400);
    wobble.vibrato = 12;
    wobble.vibratoHz = 1;  // up an octave over the first quarter second, back by the half
    // Counts are for a tenth of a second: 400 Hz gives 40 cycles, one octave up 80 and two octaves
    // up 160. The arpeggio changes step at 0.3 and 0.6 seconds. The one-hertz vibrato is lowest at
    // 0.75 seconds, where an octave down is 200 Hz, or 20 cycles. The allowed error uses integer
    // division, so it is 5 cycles for 40 and 17 for 160.
    const struct {
        const char* name;
        Tone tone;
        double seconds;
        int cyclesInATenth;
    } cases[] = {
        {"slide start", octaveUp, 0.0, 40},     {"slide held", octaveUp, 0.8, 80},
        {"first step", arpeggio, 0.1, 40},      {"second step", arpeggio, 0.4, 80},
        {"last step held", arpeggio, 0.8, 160}, {"vibrato low point", wobble, 0.7, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> mix;
        addTone(c.tone, mix, false);
        const auto from = static_cast<std::size_t>(c.seconds * kSampleRate);
        // Within a cycle or so, and far from the neighbouring steps.
        EXPECT_NEAR(upwardCrossings(mix, from, from + tenth), c.cyclesInATenth,
                    c.cyclesInATenth / 10 + 1);
    }
}

TEST(SfxToneTest, AToneStartsAtItsTimeAndALoopTakesBackItsTail) {
    Tone late = steady(Wave::Sine, 441);
    late.at = 0.5;
    std::vector<double> grown;
    addTone(late, grown, false);
    // Half a second of delay and one second of hold make one and a half times the sample rate; the
    // 0.0001-second attack adds 2.2 samples, rounded up to 3.
    EXPECT_EQ(grown.size(), std::size_t{kSampleRate} * 3 / 2 + 3);
    EXPECT_EQ(peakOf(std::vector<double>(grown.begin(), grown.begin() + kSampleRate / 2)), 0.0);

    // In a ring of one second, a tone from 0.5 s lasting a second fills the first half too.
    std::vector<double> ring(kSampleRate, 0.0);
    // With the last argument true the buffer keeps its size and the part past the end is added
    // from the start, where the growing mix above became longer instead.
    addTone(late, ring, true);
    EXPECT_EQ(ring.size(), std::size_t{kSampleRate});
    EXPECT_GT(peakOf(std::vector<double>(ring.begin(), ring.begin() + kSampleRate / 4)), 0.9);
}

TEST(SfxEnvelopeTest, RisesFallsHoldsAndEnds) {
    const Envelope e{.attack = 0.1, .decay = 0.2, .sustain = 0.5, .hold = 0.3, .release = 0.4};
    // Sustain is a level and not a time, so the length is 0.1 + 0.2 + 0.3 + 0.4.
    EXPECT_DOUBLE_EQ(e.length(), 1.0);
    // The attack is a straight line, but decay and release are curved: halfway through each, a
    // quarter of the drop remains. At 0.2 seconds that is 0.5 + 0.5 / 4 = 0.625, and at 0.8
    // seconds, halfway through a release that starts at 0.6, it is 0.5 / 4 = 0.125.
    const struct {
        double t;
        double level;
    } cases[] = {
        {-0.1, 0.0}, {0.0, 0.0},  {0.05, 0.5},  {0.1, 1.0}, {0.2, 0.625},
        {0.3, 0.5},  {0.45, 0.5}, {0.8, 0.125}, {1.0, 0.0}, {2.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(e.level(c.t), c.level, 1e-9) << "at " << c.t;
}

TEST(SfxFilterTest, OnePoleFiltersPassOneSideOfTheirCorner) {
    // A one-pole filter passes about 0.707 of a sine at its corner, which is why that case expects
    // 0.6 to 0.8. A corner of 0 means the low pass is off, not that it blocks everything.
    const struct {
        const char* name;
        double hz;
        bool highPass;
        double corner;
        double minGain;
        double maxGain;
    } cases[] = {
        {"low pass keeps the low", 100, false, 2000, 0.95, 1.01},
        {"low pass at its corner", 1000, false, 1000, 0.6, 0.8},
        {"low pass cuts the high", 8000, false, 500, 0.0, 0.15},
        {"high pass cuts the low", 100, true, 2000, 0.0, 0.1},
        {"high pass keeps the high", 8000, true, 500, 0.9, 1.05},
        {"an unset corner passes all", 8000, false, 0, 0.99, 1.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filters carry state from sample to sample, so each case starts with new ones.
        OnePoleLowPass low;
        OnePoleHighPass high;
        low.setCutoff(c.corner);
        high.setCutoff(c.corner);
        double peak = 0.0;
        for (int i = 0; i < kSampleRate; ++i) {
            const double x = sineOfTurns(c.hz * i / kSampleRate);
            const double y = c.highPass ? high.process(x) : low.process(x);
            if (i > kSampleRate / 2)  // once it has settled
                peak = std::max(peak, std::fabs(y));
        }
        EXPECT_GE(peak, c.minGain);
        EXPECT_LE(peak, c.maxGain);
    }
}

TEST(SfxMasteringTest, PeaksAreSetEdgesFadedAndSamplesRounded) {
    std::vector<double> mix = {0.5, -2.0, 1.0};
    normalisePeak(mix, kTargetPeak);
    EXPECT_DOUBLE_EQ(mix[1], -kTargetPeak);
    // The largest absolute value is 2.0, at the negative sample, so everything is scaled by
    // kTargetPeak / 2 and 0.5 becomes a quarter of the target.
    EXPECT_DOUBLE_EQ(mix[0], kTargetPeak / 4);

    std::vector<double> silent(10, 0.0);
    normalisePeak(silent, kTargetPeak);
    EXPECT_EQ(peakOf(silent), 0.0);

    std::vector<double> flat(1000, 1.0);
    // The fade is 100 samples long, so sample 50 is halfway up at 0.5, while sample 500 lies far
    // from both edges and keeps its value.
    fadeEdges(flat, 100.0 / kSampleRate);
    EXPECT_EQ(flat.front(), 0.0);
    EXPECT_EQ(flat.back(), 0.0);
    EXPECT_NEAR(flat[50], 0.5, 1e-12);
    EXPECT_EQ(flat[500], 1.0);

    // Values are limited to -1 to 1 and scaled by 32767, so -32768 does not appear here. Halves
    // round upward: 16383.5 becomes 16384 and -16383.5 becomes -16383.
    const std::vector<std::int16_t> pcm = toPcm16({0.0, 1.0, -1.0, 2.0, -3.0, 0.5, -0.5});
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 32767, -32767, 32767, -32767, 16384, -16383}));
}

TEST(SfxWavTest, TheHeaderIsPlainPcmLittleEndian) {
    const std::string bytes = encodeWav({1, -2});
    // The pieces holding zero bytes are built with explicit lengths, since a string made from a
    // plain literal would end at its first zero.
    const std::string expected = std::string("RIFF") + std::string("\x28\0\0\0", 4) + "WAVE" +
                                 "fmt " + std::string("\x10\0\0\0\x01\0\x01\0", 8) +
                                 std::string("\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0", 12) + "data" +
                                 std::string("\x04\0\0\0\x01\0\xFE\xFF", 8);
    EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace sfx
