#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/kits/event_log.h"
#include "tests/engine/assets/temp_dir.h"

namespace engine {
namespace {

// Opens the file anew on each call, so lines still waiting inside the log do not show up. A
// half-written or empty line makes the parser throw and fails the test, while a file that cannot
// be opened gives an empty list.
std::vector<nlohmann::json> readLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(EventLogTest, WritesOneFlushedLinePerEventWithTimeFrameAndType) {
    // Declared before the engine, so it is destroyed after the engine and the log that the engine
    // owns.
    const testing_files::TempDir scratch{"hr_event_log"};
    const auto file = scratch.path() / "hr_event_log_test.jsonl";
    Engine engine;
    auto& log = engine.addSystem(std::make_unique<EventLog>(engine, file));
    ASSERT_TRUE(log.ok()) << log.error();
    engine.tick(0.25f);
    log.write("level_started", {{"level_id", 3}, {"layout", 4}});
    engine.tick(0.125f);
    log.write("dollar");
    const auto lines = readLines(file);  // read before the log closes: lines are flushed
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "level_started");
    // 0.25 is exact in binary, so plain equality is fair here. The second line's time is a sum of
    // two ticks, 0.25 + 0.125 = 0.375, and is compared with a small tolerance.
    EXPECT_EQ(lines[0]["t"], 0.25);
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_EQ(lines[0]["level_id"], 3);
    EXPECT_EQ(lines[1]["type"], "dollar");
    EXPECT_EQ(lines[1]["frame"], 2);
    EXPECT_NEAR(lines[1]["t"].get<double>(), 0.375, 1e-9);
    EXPECT_EQ(EventLog::find(engine), &log);
    std::filesystem::remove(file);
}

TEST(EventLogTest, FieldsAreWrittenByKeyWithTheirTypesKept) {
    const testing_files::TempDir scratch{"hr_event_log"};
    const auto file = scratch.path() / "hr_event_log_fields_test.jsonl";
    Engine engine;
    auto& log = engine.addSystem(std::make_unique<EventLog>(engine, file));
    ASSERT_TRUE(log.ok()) << log.error();
    const std::optional<std::int32_t> none;
    const std::optional<std::int32_t> seven = 7;
    // The count is the largest 64-bit value, which would change if it passed through a signed
    // integer or a double. An empty optional has to come out as null and not be dropped, both as a
    // field and inside the list.
    log.write("row", {{"zeta", -3},
                      {"alpha", 0.1f},  // the float's own double, not 0.1
                      {"count", std::size_t{18446744073709551615u}},
                      {"flag", true},
                      {"text", "a \"quoted\" word"},
                      {"none", none},
                      {"seven", seven},
                      {"list", EventValue::List{seven, none, 2.5}},
                      {"zeta", 99}});  // a key given twice keeps its first value
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Compared as raw text, since parsing would hide the order of keys and the exact digits. Time,
    // frame and type come first, then the fields sorted by key, so zeta moves from first to last
    // and keeps -3.
    EXPECT_EQ(line, R"({"t":0.0,"frame":0,"type":"row","alpha":0.10000000149011612,)"
                    R"("count":18446744073709551615,"flag":true,"list":[7,null,2.5],"none":null,)"
                    R"("seven":7,"text":"a \"quoted\" word","zeta":-3})");
    std::filesystem::remove(file);
}

// Stands in for the profile: changes it holds go to disk at the end of the frame.
class HeldState : public EngineSystem {
  public:
    explicit HeldState(std::filesystem::path events) : events_(std::move(events)) {}
    // Counts the lines on disk before clearing the flag, which catches the moment at which the
    // change is being saved but is still marked as unsaved.
    void saveState() override {
        if (held)
            linesSeenAtSave = readLines(events_).size();
        held = false;
    }
    bool hasUnsavedState() const override { return held; }
    bool held = false;
    // Empty until a save with a held change has taken place, so a save that never ran cannot be
    // mistaken for one that saw no lines.
    std::optional<std::size_t> linesSeenAtSave;

  private:
    std::filesystem::path events_;
};

// A kill must never leave a line reporting a change that the saved state does not hold yet.
TEST(EventLogTest, LinesWrittenWhileAChangeIsUnsavedWaitForItsSave) {
    const testing_files::TempDir scratch{"hr_event_log"};
    const auto file = scratch.path() / "hr_event_log_held_test.jsonl";
    Engine engine;
    auto& log = engine.addSystem(std::make_unique<EventLog>(engine, file));
    auto& state = engine.addSystem(std::make_unique<HeldState>(file));
    log.write("before");
    state.held = true;
    log.write("settle");
    state.held = false;  // later lines queue behind the waiting one, in order
    log.write("gold");
    // Of the three lines written only "before" is on disk. "gold" was written with nothing held,
    // yet it may not overtake "settle", which is still waiting.
    EXPECT_EQ(readLines(file).size(), 1u);
    // Set again so that the save inside the tick has a change to store and records its count.
    state.held = true;
    engine.tick(0.25f);
    // One line at save time means that the two waiting ones went out after the save, not before
    // it.
    EXPECT_EQ(state.linesSeenAtSave, 1u);
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["type"], "settle");
    EXPECT_EQ(lines[2]["type"], "gold");
    EXPECT_EQ(lines[2]["frame"], 0) << "a line keeps the frame it was written in";
    log.write("after");
    // With the queue empty and nothing held, a line is on disk straight away, without a tick.
    EXPECT_EQ(readLines(file).size(), 4u);
    std::filesystem::remove(file);
}

TEST(EventLogTest, UnwritablePathReportsAnErrorAndWritesNothing) {
    Engine engine;
    EventLog log(engine, "/nonexistent-folder/for/sure/events.jsonl");
    EXPECT_FALSE(log.ok());
    EXPECT_NE(log.error().find("/nonexistent-folder"), std::string::npos);
    log.write("dollar");
    // Writing to a log that failed to open is allowed and leaves the count at zero.
    EXPECT_EQ(log.lineCount(), 0u);
    // A log without a path is no error: ok() is true although nothing is recorded, so callers must
    // ask isRecording() to tell the two apart.
    EventLog silent(engine);
    EXPECT_TRUE(silent.ok());
    EXPECT_FALSE(silent.isRecording());
}

}  // namespace
}  // namespace engine
