// The built-in player on the test course: the doorway each policy takes, runs that repeat from
// their seed, and a lost level that the player restarts from the fail panel's button.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/autoplay_summary.h"
#include "game/flow/game_controller.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using app::AutoplayPolicy;
using State = Actor::State;

/// Far enough to be past the course's last door.
constexpr float kPastLastDoor = 75.0f;
// This caps a run at 3600 frames, so a condition that never comes true ends as a failed assertion
// instead of a test that hangs.
constexpr int kMaxFrames = 60 * 60;

// A file that can't be opened yields an empty string, not an error, so a caller that compares two
// results should also check that the text isn't empty.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// One play of the test course by the built-in player.
struct AutoplayRun {
    // The initialisers rely on the member order below: the event path and the session options are
    // both built from `dir`. The player is added as an input source before the scene loads, and no
    // finger is scripted here, so every touch in these runs comes from it.
    AutoplayRun(AutoplayPolicy policy, std::uint64_t seed)
        : events(dir.path() / "events.jsonl"),
          session({.seed = seed, .dataDir = dir.path(), .eventsFile = events}) {
        session.addSource(std::make_unique<app::Autoplay>(session.engine, policy));
        session.load();
    }

    /// Runs frames until `done` holds; false after kMaxFrames.
    bool runUntil(const std::function<bool()>& done) { return session.runUntil(done, kMaxFrames); }
    bool runPastLastDoor() {
        return runUntil([&] { return session.player().Distance() >= kPastLastDoor; });
    }

    // The file is looked up by path on each call, so a test can poll this between frames and see
    // events written since the last call.
    std::vector<nlohmann::json> eventsOf(const std::string& type) const {
        return play::eventsOfType(events, type);
    }
    /// "left" / "right" per doorway gone through, in order.
    std::vector<std::string> sides() const {
        std::vector<std::string> s;
        for (const nlohmann::json& e : eventsOf("doorway"))
            s.push_back(e["side"]);
        return s;
    }

    // Keep this order. Members are constructed from top to bottom and destroyed in reverse, so the
    // directory object exists before the session that writes into it and outlives it.
    play::ScratchDir dir;
    std::filesystem::path events;
    play::PlaySession session;
};

TEST(AutoplayChoice, PicksTheDoorwayItsPolicyAsksFor) {
    // This stands in for the random draw and fails the test if a policy that should decide from
    // the levels alone calls it. The 0 only satisfies the signature.
    const auto noDraw = [](int) -> int {
        ADD_FAILURE() << "only the random policy draws";
        return 0;
    };
    // The ties matter most here. Better takes the first of equal highest levels, so {0, 5, 5}
    // gives 1, while Worse takes the last of equal lowest ones, so {3, 1, 1} gives 2. With {1, 1}
    // the two policies therefore still part, at 0 and 1.
    const struct {
        AutoplayPolicy policy;
        std::vector<int> levels;
        std::size_t expected;
    } cases[] = {
        {AutoplayPolicy::Better, {2, 3}, 1},    {AutoplayPolicy::Better, {4, 2}, 0},
        {AutoplayPolicy::Better, {1, 1}, 0},    {AutoplayPolicy::Worse, {2, 3}, 0},
        {AutoplayPolicy::Worse, {4, 2}, 1},     {AutoplayPolicy::Worse, {1, 1}, 1},
        {AutoplayPolicy::Better, {0, 5, 5}, 1}, {AutoplayPolicy::Worse, {3, 1, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << static_cast<int>(c.policy) << ", "
                                        << testing::PrintToString(c.levels));
        EXPECT_EQ(app::Autoplay::chooseDoorway(c.policy, c.levels, noDraw), c.expected);
    }
    // The draw receives the number of doorways, so with two of them n - 1 is 1, and that index
    // comes back unchanged.
    EXPECT_EQ(
        app::Autoplay::chooseDoorway(AutoplayPolicy::Random, {1, 2}, [](int n) { return n - 1; }),
        1u);
    // A draw of 9 for two doorways must come back as 1, the last valid index.
    EXPECT_EQ(app::Autoplay::chooseDoorway(AutoplayPolicy::Random, {1, 2}, [](int) { return 9; }),
              1u)
        << "a draw out of range stays on the road";
}

// The event file is replayed in order, keeping the latest offer of each door and the goods in
// hand, and each doorway event is checked against that state.
TEST(AutoplayRun, EachPolicyTakesItsDoorwayAtEveryDoor) {
    for (const AutoplayPolicy policy : {AutoplayPolicy::Better, AutoplayPolicy::Worse}) {
        const bool better = policy == AutoplayPolicy::Better;
        SCOPED_TRACE(better ? "better" : "worse");
        AutoplayRun run(policy, 7);
        ASSERT_TRUE(run.runPastLastDoor());

        // What each door offered last before the runner went through it.
        std::map<int, nlohmann::json> shown;
        int doorways = 0;
        // It follows the events: a pick-up sets it and a thorn puts it back to 0, so the
        // comparison at a door uses what the runner held on arrival.
        int held = 0;  // goods level in hand
        for (const nlohmann::json& e : play::readEvents(run.events)) {
            if (e["type"] == "door_shown")
                shown[e["door"].get<int>()] = e;
            if (e["type"] == "goods_picked")
                held = e["id"];
            if (e["type"] == "thorn")
                held = 0;
            if (e["type"] != "doorway")
                continue;
            ++doorways;
            // A doorway event with no earlier offer for its door makes `at` throw, which fails the
            // test.
            const nlohmann::json& offer = shown.at(e["door"].get<int>());
            const int left = offer["left"], right = offer["right"];
            SCOPED_TRACE(e.dump());
            EXPECT_EQ(e["offers"], nlohmann::json({left, right})) << "the choice names its offers";
            // This has to come before the `get<int>` calls, which throw on a value that isn't a
            // number.
            ASSERT_TRUE(e["goods"].is_number());
            // Only Better has to improve on the goods in hand. Worse may well trade down, so it is
            // held just to the smaller offer: of 2 and 3, Better must take 3 and Worse 2.
            if (better) {
                EXPECT_GT(e["goods"].get<int>(), held) << "better goods at every door";
            }
            EXPECT_EQ(e["goods"].get<int>(),
                      better ? std::max(left, right) : std::min(left, right));
        }
        EXPECT_EQ(doorways, 3) << "one doorway at each door of the course";
        // The first door offers the same goods twice; the policies still split.
        EXPECT_EQ(run.sides().at(0), better ? "left" : "right");
        EXPECT_EQ(run.eventsOf("level_started").size(), 1u) << "the first touch started the run";
    }
}

/// The events of a play of the course, one session at a time (the game's controller and
/// profile are shared by everything in the program).
std::string eventsOfPlay(AutoplayPolicy policy, std::uint64_t seed,
                         std::vector<std::string>* sides = nullptr) {
    // The run lives only inside this call, so two calls never have sessions open side by side. The
    // check below is an EXPECT because ASSERT can't be used in a function that returns a value.
    AutoplayRun run(policy, seed);
    EXPECT_TRUE(run.runPastLastDoor()) << "seed " << seed;
    if (sides)
        *sides = run.sides();
    return readFile(run.events);
}

TEST(AutoplayRun, TheSameSeedRepeatsTheRunAndOtherSeedsDiffer) {
    const std::string first = eventsOfPlay(AutoplayPolicy::Random, 11);
    // Two empty files would also compare equal, so the first text must hold something before the
    // comparison means anything.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, eventsOfPlay(AutoplayPolicy::Random, 11)) << "every event, frame for frame";

    std::set<std::vector<std::string>> sideRuns;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        std::vector<std::string> sides;
        eventsOfPlay(AutoplayPolicy::Random, seed, &sides);
        EXPECT_EQ(sides.size(), 3u) << "seed " << seed;
        // The set keeps distinct left/right sequences, so its size after six seeds tells whether
        // the seed made any difference. Two differing sequences are enough.
        sideRuns.insert(sides);
    }
    EXPECT_GT(sideRuns.size(), 1u) << "the doorways taken depend on the seed";
}

TEST(AutoplayRun, ADeadRunnerIsRestartedFromTheFailPanel) {
    AutoplayRun run(AutoplayPolicy::Better, 5);
    // The watcher is fed after every frame from the start, in both waiting loops, so it has
    // followed the level before the death comes.
    app::LevelWatcher watcher;
    ASSERT_TRUE(run.runUntil([&] {
        watcher.afterFrame(run.session.engine);
        return run.session.player().Distance() > 5.0f;
    }));
    // The count is taken before the death, so that the reload shows up as exactly one more load.
    const int loads = run.session.engine.sceneLoadCount();
    // Death is forced here, so the test doesn't depend on an obstacle of the course. From here on
    // the player has to find its own way through the fail panel.
    run.session.player().SetState(State::Dead);

    std::optional<app::LevelReport> report;
    ASSERT_TRUE(run.runUntil([&] {
        report = watcher.afterFrame(run.session.engine);
        return report.has_value();
    })) << "the fail panel's button reloads the game";
    EXPECT_EQ(run.session.engine.sceneLoadCount(), loads + 1);
    const auto dead = run.eventsOf("dead");
    const auto fail = run.eventsOf("fail");
    ASSERT_EQ(dead.size(), 1u);
    ASSERT_EQ(fail.size(), 1u);
    // The one-second gap is measured between event times and may be off by two and a half frames
    // either way.
    EXPECT_NEAR(fail[0]["t"].get<double>() - dead[0]["t"].get<double>(), 1.0, 2.5 * play::kFrame)
        << "the fail panel opens a second after the death";
    const auto finished = run.eventsOf("level_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["completed"], false);
    EXPECT_EQ(watcher.finishedLevels(), 1);
    EXPECT_EQ(report->won, false);
    EXPECT_EQ(report->layout, 1);
    EXPECT_EQ(report->levelId, 0);
    EXPECT_TRUE(report->total.has_value()) << "the fail panel shows a total";
    EXPECT_EQ(report->savedGold, 0) << "a lost level credits nothing";
    const auto profile = run.eventsOf("profile");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0]["level_id"], 0) << "the same level again";
    EXPECT_EQ(profile[0]["gold"], 0);

    // The restarted level is played again from a new touch.
    ASSERT_TRUE(run.runUntil([&] { return run.eventsOf("level_started").size() == 2; }));
    EXPECT_EQ(run.eventsOf("level_started")[1]["level_id"], 0);
}

TEST(AutoplayExecutable, LevelsThatNeverEndStopTheRunWithAnError) {
    // Past the test course's last door the runner goes on for ever: no level can end.
    play::ScratchDir dir;
    // The error output goes to a file in the scratch directory so that its exact text can be
    // compared afterwards.
    const fs::path err = dir.path() / "stderr";
    const std::string cmd = std::string("cd '") + HR_SOURCE_DIR + "' && '" + HR_BINARY_DIR +
                            "/hammer-run' --headless --autoplay --levels 1 --seed 1 --content '" +
                            play::testContentDir().string() + "' --data-dir '" +
                            dir.path().string() + "' >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    // `std::system` returns a wait status, not an exit code. The exit code can be read from it
    // only if the process ended normally, hence this check first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The whole error output is compared, so even one extra line on stderr fails the test.
    EXPECT_EQ(readFile(err), "hammer-run: 0 of 1 levels finished in 300 s of game time\n");
}

TEST(LevelReportLine, PrintsWhatIsKnownAndDashesTheRest) {
    // The auction value is left unset on purpose, to show a dash among filled fields. The leading
    // number of the line comes from the first argument, not from the level id.
    app::LevelReport r;
    r.layout = 3;
    r.levelId = 2;
    r.won = true;
    r.doorsPassed = 4;
    r.goods = 5;
    r.total = 120;
    r.savedGold = 300;
    EXPECT_EQ(app::formatLevelReport(2, r),
              "level 2: layout 3, id 2, won, doors 4, goods 5, auction -, total 120, gold 300");
    // An empty report still prints 0 for the doors, which is a plain count, while the other unset
    // values become dashes and the result reads "unfinished".
    EXPECT_EQ(app::formatLevelReport(1, {}),
              "level 1: layout -, id -, unfinished, doors 0, goods -, auction -, total -, gold -");
}

}  // namespace
