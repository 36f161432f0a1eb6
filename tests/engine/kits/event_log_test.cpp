#include <gtest/gtest.h>

#include <fstream>

#include "engine/kits/event_log.h"

namespace engine {
namespace {

std::vector<nlohmann::json> readLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(EventLogTest, WritesOneFlushedLinePerEventWithTimeFrameAndType) {
    const auto file = std::filesystem::temp_directory_path() / "hr_event_log_test.jsonl";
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
    EXPECT_EQ(lines[0]["t"], 0.25);
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_EQ(lines[0]["level_id"], 3);
    EXPECT_EQ(lines[1]["type"], "dollar");
    EXPECT_EQ(lines[1]["frame"], 2);
    EXPECT_NEAR(lines[1]["t"].get<double>(), 0.375, 1e-9);
    EXPECT_EQ(EventLog::find(engine), &log);
    std::filesystem::remove(file);
}

TEST(EventLogTest, UnwritablePathReportsAnErrorAndWritesNothing) {
    Engine engine;
    EventLog log(engine, "/nonexistent-folder/for/sure/events.jsonl");
    EXPECT_FALSE(log.ok());
    EXPECT_NE(log.error().find("/nonexistent-folder"), std::string::npos);
    log.write("dollar");
    EXPECT_EQ(log.lineCount(), 0u);
    EventLog silent(engine);
    EXPECT_TRUE(silent.ok());
    EXPECT_FALSE(silent.isRecording());
}

}  // namespace
}  // namespace engine
