/*
 * Checks how level events become JSON text and where the sinks put them. Analytics turns
 * levelStarted and levelFinished calls into events and passes them to the sink it owns, which is a
 * file sink in some tests and an in-memory one in another. The file tests work in scratch folders
 * and read the result back from disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/kits/analytics.h"
#include "tests/engine/assets/temp_dir.h"

namespace engine {
namespace {

TEST(AnalyticsTest, JsonLinesHaveTheFixedShape) {
    // The comparison is of whole strings, so key order counts. A started event leaves out
    // completed and score although the struct carries them, and the level is written as a quoted
    // string.
    const struct {
        AnalyticsEvent event;
        const char* line;
    } cases[] = {
        {{AnalyticsEvent::Kind::LevelStarted, "0", false, 0},
         R"({"event":"level_started","level":"0"})"},
        {{AnalyticsEvent::Kind::LevelFinished, "0", true, 3},
         R"({"event":"level_finished","completed":true,"score":3,"level":"0"})"},
        {{AnalyticsEvent::Kind::LevelFinished, "12", false, 0},
         R"({"event":"level_finished","completed":false,"score":0,"level":"12"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toJsonLine(c.event), c.line);
}

TEST(AnalyticsTest, FileSinkAppendsAndMakesTheFolder) {
    const testing_files::TempDir scratch{"hr_analytics"};
    const auto dir = scratch.path() / "hr_analytics_test";
    Engine engine;
    auto& analytics = engine.addSystem(std::make_unique<Analytics>(
        std::make_unique<JsonLinesAnalyticsSink>(dir / "analytics.jsonl")));
    EXPECT_EQ(Analytics::find(engine), &analytics);
    analytics.levelStarted("4");
    analytics.levelFinished(false, 2, "4");
    // Read while the sink is still alive, so each line must have reached the file by the time its
    // call returned.
    std::ifstream in(dir / "analytics.jsonl");
    std::string a, b, c;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, R"({"event":"level_started","level":"4"})");
    EXPECT_EQ(b, R"({"event":"level_finished","completed":false,"score":2,"level":"4"})");
    // A third read has to fail, which shows that two events gave exactly two lines.
    EXPECT_FALSE(std::getline(in, c));
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsTest, APipeOrADeviceInTheFilesPlaceNeitherBlocksNorIsWritten) {
    const testing_files::TempDir scratch{"hr_analytics"};
    const auto dir = scratch.path() / "hr_analytics_special_test";
    std::filesystem::create_directories(dir);
    // Nobody reads this pipe, so a plain blocking open for writing would wait for ever. The link
    // below leads to /dev/full, where writes fail for lack of space.
    ASSERT_EQ(::mkfifo((dir / "pipe.jsonl").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/full", dir / "device.jsonl");
    for (const char* name : {"pipe.jsonl", "device.jsonl"}) {
        SCOPED_TRACE(name);
        // In a child with an alarm, so a blocking open fails the test instead of hanging it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, which skips destructors and exit handlers, so it cannot
        // remove the scratch folder the parent still uses. If the alarm goes off, the signal ends
        // the child and WIFEXITED is false.
        if (child == 0) {
            ::alarm(5);
            JsonLinesAnalyticsSink(dir / name).send({AnalyticsEvent::Kind::LevelStarted, "1"});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The pipe must still be a pipe, not replaced by an ordinary file.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.jsonl"));
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsTest, MemorySinkKeepsEvents) {
    auto sink = std::make_unique<MemoryAnalyticsSink>();
    // Taken before the move: ownership passes to Analytics but the sink stays at the same address,
    // so the reference holds as long as analytics lives.
    MemoryAnalyticsSink& memory = *sink;
    Analytics analytics(std::move(sink));
    analytics.levelFinished(true, 7, "1");
    ASSERT_EQ(memory.events.size(), 1u);
    EXPECT_TRUE(memory.events[0].completed);
    EXPECT_EQ(memory.events[0].score, 7);
}

}  // namespace
}  // namespace engine
