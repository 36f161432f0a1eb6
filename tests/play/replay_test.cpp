// A scripted run of the test course recorded with the input recorder and played back from the
// file: in process, and through the executable's --input flag, both land in the same state
// frame for frame.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_recorder.h"
#include "engine/input/input_replay.h"
#include "engine/input/key.h"
#include "engine/input/scripted_input_source.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 11;
/// Twelve seconds: past the last door.
constexpr int kFrames = 720;

/// Fingers and a key over the whole course: through the left doorway of door 0, across to the
/// right, a drag into the obstacle, back through door 1 and 2 in the middle of each half, a
/// lift and a new touch, and the drop key near the end.
void scriptRun(engine::ScriptedInputSource& s) {
    const float y = 300;
    s.fingerDown(10, 0, {540, y});
    s.moveFinger(12, 0, {140, y}, 20);    // x -2 for door 0
    s.moveFinger(100, 0, {540, y}, 10);   // the dollar in the middle
    s.moveFinger(140, 0, {940, y}, 15);   // x 2 for door 1
    s.moveFinger(185, 0, {140, y}, 10);   // back to the left of the obstacle
    s.moveFinger(215, 0, {1540, y}, 30);  // into the obstacle
    s.fingerUp(260, 0);
    s.fingerDown(262, 1, {540, y});
    s.moveFinger(264, 1, {500, y}, 5);
    s.fingerUp(330, 1);
    s.fingerDown(340, 2, {540, y});  // runs again if the thorns stopped the runner
    s.moveFinger(400, 2, {300, y}, 20);
    s.tapKey(650, engine::Key::A);
}

/// Every frame's state of one run of kFrames frames.
std::vector<play::RunState> play(play::PlaySession& session) {
    std::vector<play::RunState> states;
    session.load();
    for (int i = 0; i < kFrames; ++i) {
        session.frames(1);
        states.push_back(play::stateOf(session));
    }
    return states;
}

std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct GameRun {
    int exitCode;
    std::string err;
};
/// Runs the built executable with `args`; stderr is kept.
GameRun runExecutable(const std::string& args, const fs::path& errFile) {
    const std::string cmd = std::string("cd '") + HR_SOURCE_DIR + "' && '" + HR_BINARY_DIR +
                            "/hammer-run' " + args + " >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str()};
}

class ReplayTest : public ::testing::Test {
  protected:
    /// The scripted run, recorded to `recording`, its events to `recordedEvents`.
    std::vector<play::RunState> recordRun() {
        play::ScratchDir data;
        play::PlaySession session(
            {.seed = kSeed, .dataDir = data.path(), .eventsFile = recordedEvents});
        scriptRun(session.addSource(std::make_unique<engine::ScriptedInputSource>()));
        engine::InputRecorder recorder(engine::Input::of(session.engine), recording);
        EXPECT_TRUE(recorder.ok()) << recorder.error();
        return play(session);
    }

    play::ScratchDir dir;
    fs::path recording = dir.path() / "run.input";
    fs::path recordedEvents = dir.path() / "recorded.events";
};

TEST_F(ReplayTest, AReplayedRecordingEndsInTheSameStateFrameForFrame) {
    const std::vector<play::RunState> recorded = recordRun();
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(kFrames));
    // The script really played the course: goods were taken and doors passed.
    EXPECT_EQ(recorded.back().doorsPassed, 3);
    EXPECT_GT(recorded.back().distance, 80.0f);

    play::ScratchDir data;
    play::PlaySession session({.seed = kSeed, .dataDir = data.path(), .eventsFile = {}});
    session.addSource(std::make_unique<engine::InputReplay>(recording));
    const std::vector<play::RunState> replayed = play(session);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << recorded[i].frame);
        ASSERT_EQ(replayed[i], recorded[i]);
    }
}

TEST_F(ReplayTest, TheExecutableReplaysARecordingToTheSameEvents) {
    recordRun();
    const std::vector<std::string> recorded = linesOf(recordedEvents);
    ASSERT_FALSE(recorded.empty());

    const fs::path replayedEvents = dir.path() / "replayed.events";
    const GameRun r = runExecutable(
        "--headless --seconds 12 --seed " + std::to_string(kSeed) + " --content '" +
            play::testContentDir().string() + "' --data-dir '" + (dir.path() / "D").string() +
            "' --input '" + recording.string() + "' --events '" + replayedEvents.string() + "'",
        dir.path() / "stderr");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(linesOf(replayedEvents), recorded);
    int doorways = 0;
    for (const std::string& line : recorded)
        doorways += line.find("\"type\":\"doorway\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(doorways, 3) << "the events are those of a real play";
}

TEST_F(ReplayTest, ABadInputFileStopsTheExecutableWithOneLine) {
    const fs::path bad = dir.path() / "bad.input";
    std::ofstream(bad) << "{\"frame\": 3, \"fingers\": [{\"id\": 0, \"x\": 1}]}\nnot json\n";
    const struct {
        const char* name;
        fs::path file;
    } cases[] = {{"a bad line", bad}, {"a missing file", dir.path() / "missing.input"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun r =
            runExecutable("--headless --seconds 1 --data-dir '" + (dir.path() / "D").string() +
                              "' --input '" + c.file.string() + "'",
                          dir.path() / "stderr");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.file.filename().string()), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
