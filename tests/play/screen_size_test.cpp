// The same play on screens of every size: the built-in player and a replayed recording steer in
// reference units, so the screen's pixels change nothing the game does.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_replay.h"
#include "engine/input/scripted_input_source.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

struct Screen {
    int width;
    int height;
};
// The headless default first; then a desktop window, a third of a phone (a scale that is not a
// power of two), landscape and a tall phone.
constexpr Screen kScreens[] = {{1080, 1920}, {540, 960}, {360, 640}, {960, 540}, {1080, 2340}};

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// One play of the test course on a screen of this size; one at a time, as the game's
/// controller and profile are shared by everything in the program.
class ScreenPlay {
  public:
    ScreenPlay(std::uint64_t seed, Screen screen)
        : session({.seed = seed, .dataDir = dir.path(), .eventsFile = events}) {
        session.engine.setScreenSize(screen.width, screen.height);
    }

    /// Plays `frames` frames, the state of each one kept.
    void play(int frames) {
        session.load();
        for (int i = 0; i < frames; ++i) {
            session.frames(1);
            states.push_back(play::stateOf(session));
        }
    }
    std::string eventsText() const { return readFile(events); }

    play::ScratchDir dir;
    fs::path events = dir.path() / "events.jsonl";
    play::PlaySession session;
    std::vector<play::RunState> states;
};

/// Through the course's middle, all the width of the road one way and the other, lifted and
/// touched again.
void steerAcross(engine::ScriptedInputSource& s) {
    const float y = 576;
    s.fingerDown(10, 0, {540, y});
    s.moveFinger(12, 0, {113.7f, y}, 17);
    s.moveFinger(120, 0, {981.1f, y}, 23);
    s.fingerUp(250, 0);
    s.fingerDown(252, 1, {540, y});
    s.moveFinger(254, 1, {333.3f, y}, 9);
    s.moveFinger(420, 1, {777.7f, y}, 30);
}

constexpr int kPlayFrames = 60 * 14;

TEST(ScreenSize, TheBuiltInPlayerPlaysTheSameRunOnEveryScreen) {
    for (const std::uint64_t seed : {3u, 8u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::string reference;
        std::vector<play::RunState> referenceStates;
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
            ScreenPlay run(seed, screen);
            run.session.addSource(
                std::make_unique<app::Autoplay>(run.session.engine, app::AutoplayPolicy::Random));
            run.play(kPlayFrames);
            const std::string events = run.eventsText();
            if (reference.empty()) {
                reference = events;
                referenceStates = run.states;
                ASSERT_NE(events.find("\"type\":\"doorway\""), std::string::npos)
                    << "the player steered into a doorway";
                continue;
            }
            EXPECT_EQ(events, reference);
            ASSERT_EQ(run.states.size(), referenceStates.size());
            for (std::size_t i = 0; i < run.states.size(); ++i)
                ASSERT_EQ(run.states[i], referenceStates[i]) << "frame " << i + 1;
        }
    }
}

TEST(ScreenSize, ARecordingReplaysToTheSameRunOnEveryScreen) {
    // Recorded in a desktop window's size: its units are not its pixels.
    play::ScratchDir dir;
    const fs::path recording = dir.path() / "run.input";
    ScreenPlay recorded(5, kScreens[1]);
    steerAcross(recorded.session.addSource(std::make_unique<engine::ScriptedInputSource>()));
    {
        engine::InputRecorder recorder(engine::Input::of(recorded.session.engine), recording);
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        recorded.play(kPlayFrames);
    }
    ASSERT_NE(recorded.eventsText().find("\"type\":\"doorway\""), std::string::npos);

    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        ScreenPlay replayed(5, screen);
        replayed.session.addSource(std::make_unique<engine::InputReplay>(recording));
        replayed.play(kPlayFrames);
        EXPECT_EQ(replayed.eventsText(), recorded.eventsText());
        ASSERT_EQ(replayed.states.size(), recorded.states.size());
        for (std::size_t i = 0; i < replayed.states.size(); ++i)
            ASSERT_EQ(replayed.states[i], recorded.states[i]) << "frame " << i + 1;
    }
}

}  // namespace
