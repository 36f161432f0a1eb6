// The shipped game played by the executable, several levels in a row through scene reloads: the
// order of the layouts, the profile carried from one level to the next, and the summary lines.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

struct LevelLine {
    int layout = 0;
    int levelId = 0;
    bool won = false;
    int total = 0;
    int gold = 0;
};

struct ExecutableRun {
    int exitStatus = -1;
    std::vector<LevelLine> levels;
    std::vector<nlohmann::json> events;
};

ExecutableRun playLevels(int levels, std::uint64_t seed, const fs::path& dir) {
    const fs::path out = dir / "stdout";
    const fs::path events = dir / "events.jsonl";
    const std::string cmd = std::string("cd '") + HR_SOURCE_DIR + "' && '" + HR_BINARY_DIR +
                            "/hammer-run' --headless --autoplay --levels " +
                            std::to_string(levels) + " --seed " + std::to_string(seed) +
                            " --data-dir '" + dir.string() + "' --events '" + events.string() +
                            "' >'" + out.string() + "' 2>&1";
    ExecutableRun run;
    const int status = std::system(cmd.c_str());
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::ifstream in(out);
    for (std::string text; std::getline(in, text);) {
        LevelLine level;
        char result[16] = {};
        // "level 3: layout 3, id 2, won, doors 6, goods 5, auction 911, total 914, gold 3409"
        const bool parsed = std::sscanf(text.c_str(), "level %*d: layout %d, id %d, %15[a-z],",
                                        &level.layout, &level.levelId, result) == 3;
        const auto total = text.find(", total "), gold = text.find(", gold ");
        if (!parsed || total == std::string::npos || gold == std::string::npos) {
            ADD_FAILURE() << "unexpected output: " << text;
            continue;
        }
        level.won = std::string(result) == "won";
        level.total = std::stoi(text.substr(total + 8));
        level.gold = std::stoi(text.substr(gold + 7));
        run.levels.push_back(level);
    }
    std::ifstream eventsIn(events);
    for (std::string text; std::getline(eventsIn, text);)
        run.events.push_back(nlohmann::json::parse(text));
    return run;
}

TEST(LevelsInARow, TheFirstFourLayoutsComeInOrderThenNeverTheSameTwice) {
    constexpr int kLevels = 8;
    for (const std::uint64_t seed : {1u, 2u, 5u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        play::ScratchDir dir;
        const ExecutableRun run = playLevels(kLevels, seed, dir.path());
        EXPECT_EQ(run.exitStatus, 0);
        ASSERT_EQ(run.levels.size(), static_cast<std::size_t>(kLevels));

        // A lost level (the blade layout can be lost) is played again; a won one moves on:
        // through layouts 1 to 4 in order, then to a drawn layout never the one just played.
        int wins = 0;
        int savedGold = 0;
        for (int i = 0; i < kLevels; ++i) {
            SCOPED_TRACE(testing::Message() << "level " << i + 1);
            const LevelLine& level = run.levels[i];
            EXPECT_EQ(level.levelId, wins) << "only wins advance the level";
            if (i > 0 && !run.levels[i - 1].won) {
                EXPECT_EQ(level.layout, run.levels[i - 1].layout) << "the lost layout again";
            } else if (wins < 4) {
                EXPECT_EQ(level.layout, wins + 1);
            } else {
                EXPECT_GE(level.layout, 1);
                EXPECT_LE(level.layout, 4);
                EXPECT_NE(level.layout, run.levels[i - 1].layout)
                    << "a drawn layout is never the one just played";
            }
            // Cuts of the blade pay the saved gold at once, won or lost; the total only on a win.
            if (level.won) {
                EXPECT_GE(level.gold, savedGold + level.total);
                ++wins;
            } else {
                EXPECT_GE(level.gold, savedGold) << "a lost level takes nothing away";
            }
            if (level.layout != 4) {
                EXPECT_TRUE(level.won) << "the better doorways win every auction";
                EXPECT_EQ(level.gold, savedGold + (level.won ? level.total : 0));
            }
            savedGold = level.gold;
        }

        // The controller of every reloaded scene loaded the layout the summary names,
        // and the profile saved after each level named the layout that came next.
        std::vector<int> started, next;
        for (const nlohmann::json& e : run.events) {
            if (e["type"] == "level_started")
                started.push_back(e["layout"]);
            if (e["type"] == "profile")
                next.push_back(e["next_layout"]);
        }
        ASSERT_EQ(started.size(), static_cast<std::size_t>(kLevels));
        ASSERT_EQ(next.size(), static_cast<std::size_t>(kLevels));
        for (int i = 0; i < kLevels; ++i) {
            EXPECT_EQ(started[i], run.levels[i].layout) << "level " << i + 1;
            if (i + 1 < kLevels) {
                EXPECT_EQ(next[i], run.levels[i + 1].layout) << "after level " << i + 1;
            }
        }
    }
}

}  // namespace
