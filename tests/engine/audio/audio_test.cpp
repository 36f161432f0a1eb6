/*
 * Tests engine::Audio by pulling mixed samples by hand, with no device involved. On connecting,
 * the output stores the mixer's address in a pointer the fixture owns, and nextLeft() mixes one
 * frame through it. The sound files hold steady levels that differ from each other, so a single
 * sample tells which sounds are in the mix and at what volume.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/warnings.h"
#include "tests/engine/assets/temp_dir.h"
#include "tests/engine/audio/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using audio_testing::steady;
using audio_testing::writeWav;

/// An output the test pulls from by hand, as a device would from its thread.
class HandOutput : public engine::AudioOutput {
  public:
    explicit HandOutput(engine::Mixer** pulled) : pulled_(pulled) {}
    // The rate the fixture's files are written at, so at pitch 1 one file frame is one output
    // frame and a 1000-frame sound lasts 1000 pulls.
    engine::AudioFormat format() const override { return {22050, 2}; }
    void connect(engine::Mixer& mixer) override { *pulled_ = &mixer; }
    void disconnect() override { *pulled_ = nullptr; }

  private:
    engine::Mixer** pulled_;
};

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() : dir("hr-audio-test"), folder(dir.path()) {
        writeWav(folder / "hit.wav", steady(1000, 8192));   // 0.25
        writeWav(folder / "ping.wav", steady(1000, 4096));  // 0.125
        writeWav(folder / "tune.wav", steady(100, 16384));  // 0.5, under the music volume
        engine.addSystem(std::make_unique<engine::Warnings>(said));
        // The engine takes ownership; the plain pointer kept here is good for as long as the
        // engine is.
        audio = &engine.addSystem(
            std::make_unique<engine::Audio>(engine, std::make_unique<HandOutput>(&pulled)));
        audio->setSoundFolder(folder);
    }

    /// The left sample of the next frame pulled.
    std::int16_t nextLeft() {
        // One stereo frame, left then right. Each call moves what is playing on by a frame, unless
        // it is paused.
        std::vector<std::int16_t> out(2);
        pulled->mix(out, 2);
        return out[0];
    }
    static std::int16_t level(float v) {
        return static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }

    // Each test its own folder: ctest runs the cases of one fixture side by side.
    testing_files::TempDir dir;
    fs::path folder;
    std::ostringstream said;
    // Before the engine: its outputs write here until the engine and its audio are gone.
    engine::Mixer* pulled = nullptr;
    engine::Mixer* secondPulled = nullptr;
    engine::Engine engine;
    engine::Audio* audio = nullptr;
    // The tune's level in the mix: 16384 / 32768 = 0.5, times the music volume.
    const float music = 0.5f * engine::Audio::kMusicVolume;
};

TEST(AudioLookup, OfAddsOneWithANullOutputAndFindOnlyLooks) {
    engine::Engine engine;
    EXPECT_EQ(engine::Audio::find(engine), nullptr);
    engine::Audio& audio = engine::Audio::of(engine);
    EXPECT_EQ(&engine::Audio::of(engine), &audio);
    EXPECT_EQ(engine::Audio::find(engine), &audio);
    EXPECT_NE(dynamic_cast<const engine::NullAudioOutput*>(&audio.output()), nullptr);
}

TEST_F(AudioTest, TheRecordHoldsWhatReallyStartedInOrder) {
    EXPECT_TRUE(audio->play("hit"));
    EXPECT_TRUE(audio->playMusic("tune"));
    EXPECT_FALSE(audio->playMusic("tune")) << "the music playing goes on";
    EXPECT_FALSE(audio->play("nothing_here"));
    EXPECT_TRUE(audio->play("ping", 0.5f, 2.0f));
    EXPECT_EQ(audio->started(), (std::vector<std::string>{"hit", "tune", "ping"}));
    EXPECT_NE(said.str().find("nothing_here.wav"), std::string::npos) << said.str();
    // Ping at half volume adds 0.0625. Its pitch of 2 does not show here, since a steady level
    // reads the same at any speed.
    EXPECT_EQ(nextLeft(), level(0.25f + 0.125f * 0.5f + music));
}

// Sounds off: what plays stops at once, nothing new starts (nor is recorded), and the output is
// silence but for the music; music off too, and it is all silence.
TEST_F(AudioTest, TogglesSilenceTheOutput) {
    audio->play("hit");
    audio->playMusic("tune");
    EXPECT_EQ(nextLeft(), level(0.25f + music));

    audio->setSoundsOn(false);
    EXPECT_FALSE(audio->play("ping"));
    EXPECT_EQ(nextLeft(), level(music));
    audio->setMusicOn(false);
    // Twice the tune's 100 frames, so no part of its loop goes unchecked.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(nextLeft(), 0) << "frame " << i;
    EXPECT_EQ(audio->started(), (std::vector<std::string>{"hit", "tune"}));
    EXPECT_FALSE(audio->soundsOn());
    EXPECT_FALSE(audio->musicOn());

    EXPECT_FALSE(audio->playMusic("tune")) << "remembered, not started, while music is off";
    audio->setMusicOn(true);
    EXPECT_EQ(nextLeft(), level(music)) << "the music asked for starts when music is on again";
    audio->setSoundsOn(true);
    EXPECT_TRUE(audio->play("ping"));
    EXPECT_EQ(nextLeft(), level(0.125f + music));
}

TEST_F(AudioTest, PauseHoldsSoundsAndMusicUntilResumed) {
    audio->play("hit");
    audio->playMusic("tune");
    nextLeft();
    audio->setPaused(true);
    EXPECT_TRUE(audio->paused());
    // Twice the length of the sound: had the pause muted it but let it run on, it would be over by
    // now and the music alone would be heard after resuming.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(nextLeft(), 0) << "frame " << i;
    audio->setPaused(false);
    EXPECT_EQ(nextLeft(), level(0.25f + music)) << "the 1000-frame sound is still there";
}

TEST_F(AudioTest, ANewOutputKeepsTheMusicAndThePause) {
    audio->playMusic("tune");
    audio->setPaused(true);
    audio->setOutput(std::make_unique<HandOutput>(&secondPulled));
    EXPECT_EQ(pulled, nullptr) << "the old output was let go";
    ASSERT_NE(secondPulled, nullptr);
    // nextLeft() pulls through `pulled`, which the old output has just set to null, so it is
    // pointed at the mixer the new output was given.
    pulled = secondPulled;
    EXPECT_EQ(nextLeft(), 0);
    audio->setPaused(false);
    EXPECT_EQ(nextLeft(), level(music));
}

}  // namespace
