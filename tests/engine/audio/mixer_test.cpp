/*
 * Checks the mixer's arithmetic sample by sample. A test builds clips of known values in memory,
 * starts them on a Mixer of its own, pulls frames and compares the 16-bit results with values
 * worked out by hand. Steady clips show how loud a voice is, ramps show where in its clip it is
 * being read. Mixing is what moves the voices on, so the number of frames pulled stands for the
 * time passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"

namespace {

using engine::Mixer;
using engine::SoundClip;

/// A stereo clip at 22050 Hz whose frames are `values` (the same on both sides).
std::shared_ptr<const SoundClip> clipOf(const std::vector<float>& values) {
    auto clip = std::make_shared<SoundClip>();
    clip->sampleRate = 22050;
    for (const float v : values) {
        // Samples are interleaved, so each value is pushed twice, left then right.
        clip->frames.push_back(v);
        clip->frames.push_back(v);
    }
    return clip;
}

std::shared_ptr<const SoundClip> steadyClip(std::size_t frames, float value) {
    return clipOf(std::vector<float>(frames, value));
}

/// A rising ramp, so a frame's value says where in the clip it came from.
std::shared_ptr<const SoundClip> rampClip(std::size_t frames) {
    // The ramp starts at 0.001 rather than 0, so that its first frame differs from silence.
    std::vector<float> values;
    for (std::size_t i = 0; i < frames; ++i)
        values.push_back(static_cast<float>(i + 1) / 1000.0f);
    return clipOf(values);
}

/// The left samples of `frames` stereo frames mixed now.
std::vector<std::int16_t> mixLeft(Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    mixer.mix(out, 2);
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < frames; ++i)
        left.push_back(out[i * 2]);
    return left;
}

std::int16_t level(float v) {
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

TEST(MixerTest, VoicesAddUpAndClipAtTheEdgesOfTheRange) {
    // A sum of 1.5 is held at full scale and gives 32767; -1.5 gives -32767 and not -32768, as the
    // scale is the same on both sides of zero.
    const struct {
        const char* name;
        float a, b;
        std::int16_t expected;
    } cases[] = {
        {"two quiet sounds add", 0.25f, 0.125f, level(0.375f)},
        {"loud ones clip high", 0.75f, 0.75f, 32767},
        {"and low, never wrapping", -0.75f, -0.75f, -32767},
        {"opposites cancel", 0.5f, -0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        mixer.play(steadyClip(100, c.a), 1.0f, 1.0f);
        mixer.play(steadyClip(100, c.b), 1.0f, 1.0f);
        for (const std::int16_t s : mixLeft(mixer, 10))
            EXPECT_EQ(s, c.expected);
    }
}

TEST(MixerTest, VolumeScalesAndMonoOutputTakesBothSides) {
    Mixer mixer;
    mixer.play(steadyClip(100, 0.5f), 0.5f, 1.0f);
    // Four mono samples are four frames. Both sides are at 0.25 after the volume, so adding them
    // up without halving would show as 0.5.
    std::vector<std::int16_t> mono(4);
    mixer.mix(mono, 1);
    for (const std::int16_t s : mono)
        EXPECT_EQ(s, level(0.25f));
}

TEST(MixerTest, PitchChangesHowLongASoundLasts) {
    const struct {
        float pitch;
        std::size_t lastsFrames;
    } cases[] = {{1.0f, 100}, {2.0f, 50}, {0.5f, 200}, {4.0f, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        Mixer mixer;
        mixer.play(steadyClip(100, 0.5f), 1.0f, c.pitch);
        // A voice moves on by `pitch` clip frames per output frame: at pitch 4 the 24 frames
        // pulled here read up to clip frame 92, and the next one, at 96, is the last of the 100.
        const std::vector<std::int16_t> heard = mixLeft(mixer, c.lastsFrames - 1);
        EXPECT_EQ(heard.back(), level(0.5f)) << "still playing just before its end";
        EXPECT_EQ(mixer.voicesPlaying(), 1u);
        mixLeft(mixer, 1);
        EXPECT_EQ(mixer.voicesPlaying(), 0u) << "over after its length over the pitch";
        EXPECT_EQ(mixLeft(mixer, 1).front(), 0);
    }
}

TEST(MixerTest, PitchReadsBetweenFrames) {
    Mixer mixer;
    // At half pitch the positions read are 0, 0.5, 1 and 1.5. Position 0.5 lies halfway between
    // 0.0 and 0.5, hence 0.25.
    mixer.play(clipOf({0.0f, 0.5f, 1.0f}), 1.0f, 0.5f);
    const std::vector<std::int16_t> heard = mixLeft(mixer, 4);
    EXPECT_EQ(heard, (std::vector<std::int16_t>{0, level(0.25f), level(0.5f), level(0.75f)}));
}

// With every voice busy a new sound takes the voice of the quietest sound, the oldest of equals.
TEST(MixerTest, ANewSoundStealsTheQuietestThenTheOldestVoice) {
    const struct {
        const char* name;
        int quiet;   // the voice started at half volume, or -1 for none
        int stolen;  // the voice expected to stop
    } cases[] = {{"all equal: the oldest goes", -1, 0}, {"the quiet one goes", 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        // Each voice a level of its own, so the sum says which one stopped.
        float sum = 0.0f;
        std::vector<float> heard;
        for (int i = 0; i < static_cast<int>(Mixer::kVoiceCount); ++i) {
            // Steps of 0.01 keep the sum below full scale for up to 13 voices (0.91); 14 would add
            // up to 1.05, and clipping would hide which voice stopped.
            const float value = 0.01f * static_cast<float>(i + 1);
            // Quietest goes by volume, not by the level heard: voice 5 adds 0.06 * 0.5 = 0.03,
            // more than voice 0 with its 0.01, and is still the one taken.
            const float volume = i == c.quiet ? 0.5f : 1.0f;
            mixer.play(steadyClip(1000, value), volume, 1.0f);
            heard.push_back(value * volume);
            sum += value * volume;
        }
        mixer.play(steadyClip(1000, 0.001f), 1.0f, 1.0f);
        const float expected = sum - heard[static_cast<std::size_t>(c.stolen)] + 0.001f;
        // Summed in another order than here: a last-bit difference is no fault.
        EXPECT_NEAR(mixLeft(mixer, 1).front(), level(expected), 1);
        EXPECT_EQ(mixer.voicesPlaying(), Mixer::kVoiceCount);
    }
}

TEST(MixerTest, MusicLoopsWithoutASeam) {
    constexpr std::size_t kLength = 7;
    Mixer mixer;
    mixer.playMusic(rampClip(kLength), 1.0f);
    // Pulled in pieces that do not line up with the loop, as a device does.
    std::vector<std::int16_t> heard;
    // 23 frames over a loop of 7. The second piece crosses the loop's end once; the last starts at
    // clip frame 5 and crosses it twice within one call.
    for (const std::size_t piece : {3u, 5u, 4u, 11u}) {
        const std::vector<std::int16_t> part = mixLeft(mixer, piece);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], level(static_cast<float>(i % kLength + 1) / 1000.0f)) << "frame " << i;
    EXPECT_TRUE(mixer.musicPlaying());
    mixer.stopMusic();
    EXPECT_EQ(mixLeft(mixer, 1).front(), 0);
}

TEST(MixerTest, PauseHoldsEveryVoiceWhereItIs) {
    constexpr std::size_t kLength = 40;
    const auto start = [](Mixer& m) {
        m.play(rampClip(kLength), 1.0f, 1.0f);
        m.playMusic(rampClip(13), 0.5f);
    };
    Mixer straight;
    start(straight);
    const std::vector<std::int16_t> expected = mixLeft(straight, 30);

    Mixer held;
    start(held);
    // 12 and 18 frames make up the 30 of the straight run. Had the 25 silent ones moved the voices
    // on, the ramps would come out shifted, the music's too, as 25 is no multiple of its 13-frame
    // loop.
    std::vector<std::int16_t> heard = mixLeft(held, 12);
    held.setPaused(true);
    for (const std::int16_t s : mixLeft(held, 25))
        EXPECT_EQ(s, 0) << "silent while paused";
    held.setPaused(false);
    const std::vector<std::int16_t> rest = mixLeft(held, 18);
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(heard, expected) << "after the pause every voice goes on from where it was";
}

TEST(MixerTest, StopSoundsSilencesThemButNotTheMusic) {
    Mixer mixer;
    mixer.play(steadyClip(100, 0.25f), 1.0f, 1.0f);
    mixer.playMusic(steadyClip(10, 0.125f), 1.0f);
    mixer.stopSounds();
    EXPECT_EQ(mixLeft(mixer, 1).front(), level(0.125f));
    EXPECT_EQ(mixer.voicesPlaying(), 0u);
}

TEST(MixerTest, EmptyClipsAndNonsensePitchesAreIgnored) {
    Mixer mixer;
    mixer.play(nullptr, 1.0f, 1.0f);
    mixer.play(clipOf({}), 1.0f, 1.0f);
    // At pitch 0 a voice would never reach the end of its clip and would stay busy for good; a
    // negative pitch would read backwards from the start.
    mixer.play(steadyClip(10, 0.5f), 1.0f, 0.0f);
    mixer.play(steadyClip(10, 0.5f), 1.0f, -1.0f);
    mixer.playMusic(clipOf({}), 1.0f);
    EXPECT_EQ(mixLeft(mixer, 1).front(), 0);
    EXPECT_EQ(mixer.voicesPlaying(), 0u);
    EXPECT_FALSE(mixer.musicPlaying());
}

}  // namespace
