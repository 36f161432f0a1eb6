// A shipped level played by the built-in player, its sounds checked against what happened: the
// sound rows of the events file and the audio's own record agree, and each doorway, bid and
// coin is heard once, as what it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "engine/audio/audio.h"
#include "game/flow/game_sounds.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

// Plays three shipped layouts to the end of a level and then walks the events file row by row,
// checking each sound against the event it belongs to. LevelSounds prepares the sound files and
// the player before loading; the test then replays the rows in order, keeping the goods in hand
// and the colour of each door as it goes. The totals are compared at the end of each case, and the
// kinds of doorway over all the cases together.
constexpr int kMaxFrames = 150 * 60;
/// Coins in the settlement's gold fly (the shared layout).
constexpr std::size_t kCoinsPerFly = 14;

struct LevelSounds {
    // The directory is declared before the events path and the session because both are built from
    // it.
    LevelSounds(int layout, app::AutoplayPolicy policy)
        : events(dir.path() / "events.jsonl"),
          session(play::shippedLayoutSession(dir.path(), layout, 1, events)) {
        // Quiet stand-ins under every name, so the run does not hang on the shipped files.
        std::vector<std::string> names{std::string(kMusicName)};
        for (const Sound s : kAllSounds)
            names.emplace_back(soundName(s));
        audio_testing::writeSounds(dir.path() / "audio", names);
        engine::Audio::of(session.engine).setSoundFolder(dir.path() / "audio");
        session.addSource(std::make_unique<app::Autoplay>(session.engine, policy));
        session.load();
    }

    /// Until the panel reloads the game for the next level.
    bool playLevel() {
        // The profile row marks the end of the level. The events file is looked up again at every
        // check.
        return session.runUntil([&] { return !play::eventsOfType(events, "profile").empty(); },
                                kMaxFrames);
    }

    play::ScratchDir dir;
    std::filesystem::path events;
    play::PlaySession session;
};

TEST(LevelSoundsTest, EachDoorwayBidAndCoinIsHeardOnceAsWhatItWas) {
    // The policies differ so that the cases together meet better, worse and yellow doorways; no
    // single case has to.
    const struct {
        int layout;
        app::AutoplayPolicy policy;
    } cases[] = {{1, app::AutoplayPolicy::Better},
                 {2, app::AutoplayPolicy::Worse},
                 {3, app::AutoplayPolicy::Better}};
    std::map<std::string, std::size_t> doorSounds;  // over every case
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "layout " << c.layout << ", policy " << static_cast<int>(c.policy));
        LevelSounds run(c.layout, c.policy);
        ASSERT_TRUE(run.playLevel());
        const std::vector<nlohmann::json> rows = play::readEvents(run.events);

        std::vector<std::string> heard;
        std::map<std::string, std::size_t> count;
        // A later door_shown row for the same door replaces the earlier colour. A doorway whose
        // door was not shown before makes at() throw.
        std::map<int, bool> yellow;  // by door, as last shown
        // Zero stands for empty hands, so any goods with a positive level count as better than
        // none.
        int held = 0;                // goods level in hand
        std::size_t doorways = 0, bids = 0, wins = 0, thorns = 0, dollars = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const nlohmann::json& row = rows[i];
            const std::string type = row["type"];
            // Looks only at the row directly after the current one, so a sound that comes later,
            // or a last row with nothing after it, gives "(none)" and fails the comparison.
            const auto next = [&]() -> std::string {
                const bool sound = i + 1 < rows.size() && rows[i + 1]["type"] == "sound";
                return sound ? rows[i + 1]["name"].get<std::string>() : std::string("(none)");
            };
            if (type == "sound") {
                heard.push_back(row["name"]);
                ++count[row["name"]];
            } else if (type == "door_shown") {
                yellow[row["door"].get<int>()] = row["yellow"];
            } else if (type == "doorway") {
                ++doorways;
                SCOPED_TRACE(row.dump());
                // A doorway row without a number for its goods counts as 0, which is never better
                // than what is held.
                const int taken = row["goods"].is_number() ? row["goods"].get<int>() : 0;
                // Yellow is decided first, whatever the goods. Otherwise only a higher level is
                // better: holding 3, taking 5 expects door_better, while taking 3 or 2 expects
                // door_worse.
                const std::string expected = yellow.at(row["door"].get<int>()) ? "door_yellow"
                                             : taken > held                    ? "door_better"
                                                                               : "door_worse";
                EXPECT_EQ(next(), expected) << "the doorway's sound says what it gave";
            } else if (type == "goods_picked") {
                // The hand changes here and not at the doorway row, so the comparison there uses
                // the goods held before.
                held = row["id"];
            } else if (type == "thorn") {
                ++thorns;
                // Thorns empty the hand, so the next doorway is compared with 0.
                held = 0;
            } else if (type == "dollar") {
                ++dollars;
            } else if (type == "bid") {
                ++bids;
                EXPECT_EQ(next(), "bid");
            } else if (type == "win") {
                ++wins;
            }
        }
        EXPECT_GT(doorways, 0u);
        // Together with the check of each doorway above, this rules out door sounds that no
        // doorway row explains.
        EXPECT_EQ(count["door_better"] + count["door_worse"] + count["door_yellow"], doorways);
        EXPECT_GT(bids, 0u);
        EXPECT_EQ(count["bid"], bids);
        ASSERT_EQ(wins, 1u);
        EXPECT_EQ(count["win_cheer"], 1u);
        EXPECT_EQ(count["coin_land"], kCoinsPerFly)
            << "one landing per coin of the settlement's fly";
        EXPECT_EQ(count["thorn_hit"], thorns);
        EXPECT_EQ(count["dollar"], dollars);
        EXPECT_EQ(count["first_touch"], 1u);
        EXPECT_EQ(count["music_loop"], 1u);
        for (const char* step : {"count_3", "count_2", "count_1", "count_done", "hammer"})
            EXPECT_EQ(count[step], 1u) << step;
        // Whole lists are compared, so the order and any repeats must match as well as the names.
        EXPECT_EQ(heard, engine::Audio::of(run.session.engine).started())
            << "a row for every sound started, and only for those";
        // Using the index operator creates an entry even for a count of 0, so a kind that was
        // never heard still reaches the final loop and fails there.
        for (const char* door : {"door_better", "door_worse", "door_yellow"})
            doorSounds[door] += count[door];
    }
    for (const auto& [door, heardTimes] : doorSounds)
        EXPECT_GT(heardTimes, 0u) << "the cases hear every kind of doorway: " << door;
}

}  // namespace
