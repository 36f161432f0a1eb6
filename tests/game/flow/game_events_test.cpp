/*
 * Checks the exact text of the rows the game writes to its event log. A table pairs a call that
 * writes one event with the JSON expected for it. One test runs the whole table against an engine
 * with a log, closes the log and compares the file line by line. The other runs the same calls on
 * an engine without a log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/kits/event_log.h"
#include "game/flow/game_events.h"
#include "tests/engine/assets/temp_dir.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// getline drops the line ends, and a newline after the last row adds no empty entry, so the count
// equals the number of rows. A file that can't be opened gives an empty list, which the caller's
// size check catches.
std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each row as a reader of the events file sees it: the type and keys the README lists, the keys
// after "type" in alphabetical order, with the value types runs have always written (prices and
// scores are floats, so 0.1 shows as the float it is).
struct Row {
    // Takes the engine as an argument and captures nothing, so the same row can run with a log and
    // without one.
    std::function<void(const engine::Engine&)> write;
    // Starts after the time and frame fields, which the test puts in front, and includes the
    // closing brace.
    std::string line;
};

// One offer with goods and one without, so a row shows both forms in its array: [7,null].
const std::optional<std::int32_t> kBothOffers[] = {7, std::nullopt};

const std::vector<Row> kRows = {
    {[](auto& e) { GameEvents::controllerStarted(e, 3, 2, 40); },
     R"("type":"controller_started","goods_levels":40,"layout":2,"level_id":3})"},
    {[](auto& e) { GameEvents::levelStarted(e, 3, 2); },
     R"("type":"level_started","layout":2,"level_id":3})"},
    {[](auto& e) { GameEvents::levelFinished(e, true, 0.1f, 3); },
     R"("type":"level_finished","completed":true,"level_id":3,"score":0.10000000149011612})"},
    {[](auto& e) { GameEvents::hud(e, "Level 4"); }, R"("type":"hud","level_text":"Level 4"})"},
    {[](auto& e) {
         GameEvents::settle(e, {.levelId = 3, .gain = 120, .wait = 30, .mult = 2, .total = 300});
     },
     R"("type":"settle","gain":120,"level_id":3,"mult":2,"total":300,"wait":30})"},
    {[](auto& e) { GameEvents::fail(e, {.levelId = 3, .gain = 120, .mult = 1, .total = 120}); },
     R"("type":"fail","gain":120,"level_id":3,"mult":1,"total":120})"},
    {[](auto& e) { GameEvents::profile(e, {.levelId = 4, .gold = 500, .nextLayout = 1}); },
     R"("type":"profile","gold":500,"level_id":4,"next_layout":1})"},
    {[](auto& e) { GameEvents::gold(e, -5); }, R"("type":"gold","gold":-5})"},
    {[](auto& e) { GameEvents::rewardRecovered(e, {.levelId = 2, .total = 80, .gold = 580}); },
     R"("type":"reward_recovered","gold":580,"level_id":2,"total":80})"},
    {[](auto& e) { GameEvents::goodsPicked(e, 9, 12.5f); },
     R"("type":"goods_picked","id":9,"price":12.5})"},
    {[](auto& e) { GameEvents::win(e); }, R"("type":"win"})"},
    {[](auto& e) { GameEvents::dead(e); }, R"("type":"dead"})"},
    {[](auto& e) { GameEvents::dollar(e); }, R"("type":"dollar"})"},
    {[](auto& e) { GameEvents::thorn(e); }, R"("type":"thorn"})"},
    {[](auto& e) { GameEvents::doorShown(e, 1, 2, 3, false); },
     R"("type":"door_shown","door":1,"left":2,"right":3,"yellow":false})"},
    {[](auto& e) { GameEvents::doorway(e, 1, GameEvents::DoorwaySide::Left, kBothOffers, 7); },
     R"("type":"doorway","door":1,"goods":7,"offers":[7,null],"side":"left"})"},
    {[](auto& e) {
         // Goods is empty here, yet its key is still written, with null as its value. A door of -1
         // goes out unchanged.
         GameEvents::doorway(e, -1, GameEvents::DoorwaySide::Right, kBothOffers, std::nullopt);
     },
     R"("type":"doorway","door":-1,"goods":null,"offers":[7,null],"side":"right"})"},
    {[](auto& e) { GameEvents::bid(e, 2, 101.0f); }, R"("type":"bid","buyer":2,"price":101.0})"},
    {[](auto& e) { GameEvents::auction(e, 101.0f); }, R"("type":"auction","price":101.0})"},
    {[](auto& e) { GameEvents::sound(e, "door_better"); },
     R"("type":"sound","name":"door_better"})"},
};

TEST(GameEventsTest, EveryRowIsWrittenWithItsDocumentedKeysInOrder) {
    const testing_files::TempDir scratch{"hr_game_events"};
    const fs::path file = scratch.path() / "hr_game_events_test.jsonl";
    {
        // The engine owns the log, so leaving this scope closes the file before it is read back.
        engine::Engine engine;
        auto& log = engine.addSystem(std::make_unique<engine::EventLog>(engine, file));
        ASSERT_TRUE(log.ok()) << log.error();
        for (const Row& row : kRows)
            row.write(engine);
    }
    const std::vector<std::string> lines = readLines(file);
    // This must stop the test on a mismatch, because the loop below indexes lines by row number.
    ASSERT_EQ(lines.size(), kRows.size());
    // The engine never ticks, so time and frame stay 0 and one prefix fits all the rows.
    for (std::size_t i = 0; i < kRows.size(); ++i)
        EXPECT_EQ(lines[i], R"({"t":0.0,"frame":0,)" + kRows[i].line) << "row " << i;
    fs::remove(file);
}

// There is nothing to compare: the test passes when none of the calls crashes or throws.
TEST(GameEventsTest, WithoutALogEveryRowIsANoOp) {
    engine::Engine engine;
    for (const Row& row : kRows)
        row.write(engine);
}

}  // namespace
