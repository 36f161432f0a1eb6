// Each settings write is a full durable replace of the file; the engine's service makes one per
// frame at most, at the frame's end, and none for a frame that changed nothing.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/settings_service.h"
#include "engine/core/engine.h"
#include "tests/engine/assets/file_replacements.h"
#include "tests/engine/assets/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsChanges;
using engine::SettingsService;
using engine::SettingsStore;
using nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;

class SettingsServiceTest : public ::testing::Test {
  protected:
    json fileContent() const {
        std::ifstream in(dir / "settings.json");
        return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // The engine takes ownership of the service and the store is reached through it, so the
    // returned reference must not be used once the engine is gone.
    SettingsStore& addService(engine::Engine& engine) {
        return engine.addSystem(std::make_unique<SettingsService>(dir)).store();
    }
    testing_files::TempDir temp{"hr-settings-service"};
    const fs::path dir = temp.path();
};

TEST_F(SettingsServiceTest, AFrameWritesOnceAtItsEndAndOnlyWhenAValueChanged) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(SettingsStore&);
        json after;
        int writes;
    } cases[] = {
        {"many keys, one by one",
         [](SettingsStore& s) {
             s.setInt("gold", 5);
             s.setInt("levelId1", 3);
             s.deleteKey("pendingGold");
             s.setInt("gold", 6);
         },
         {{"gold", 6}, {"levelId1", 3}},
         1},
        {"changes that belong together beside single ones",
         [](SettingsStore& s) {
             s.apply(SettingsChanges().set("levelId1", 2).set("pendingGold", 9));
             s.setInt("SoundOn", 0);
         },
         {{"gold", 1}, {"levelId1", 2}, {"pendingGold", 9}, {"SoundOn", 0}},
         1},
        {"every value set to what it already is",
         [](SettingsStore& s) {
             s.setInt("gold", 1);
             s.apply(SettingsChanges().set("pendingGold", 40).erase("absent"));
         },
         {{"gold", 1}, {"pendingGold", 40}},
         0},
        {"nothing at all", [](SettingsStore&) {}, {{"gold", 1}, {"pendingGold", 40}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A store without the service writes at once. Its scope closes before the service
            // opens the same folder, so the service starts from gold 1 and pendingGold 40, with
            // nothing left from the case before.
            SettingsStore seed(dir);
            seed.deleteAll();
            seed.apply(SettingsChanges().set("gold", 1).set("pendingGold", 40));
        }
        engine::Engine engine;
        SettingsStore& store = addService(engine);
        testing_files::FileReplacements replacements(dir, "settings.json");
        c.change(store);
        // Each take counts the replacements since the previous one. The three calls therefore
        // cover the time before the tick, the tick itself, and a second tick that has nothing new
        // to write.
        EXPECT_EQ(replacements.take(), 0) << "written before the frame ended";
        engine.tick(kFrame);
        EXPECT_EQ(replacements.take(), c.writes);
        EXPECT_EQ(fileContent(), c.after);
        engine.tick(kFrame);
        EXPECT_EQ(replacements.take(), 0) << "a frame without changes wrote";
    }
}

TEST_F(SettingsServiceTest, ChangesReachTheFileWhenTheFrameIsCutShort) {
    const struct {
        const char* name;
        // Takes the owning pointer by reference so that one case can destroy the engine and the
        // other can tick it.
        void (*end)(std::unique_ptr<engine::Engine>&);
    } cases[] = {
        {"the engine destroyed mid-frame", [](std::unique_ptr<engine::Engine>& e) { e.reset(); }},
        {"a paused frame", [](std::unique_ptr<engine::Engine>& e) { e->tick(kFrame); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_unique<engine::Engine>();
        SettingsStore& store = addService(*engine);
        // Both cases run with the engine paused, so the write is shown not to depend on the game
        // running.
        engine->pause().allow(true);
        engine->pause().pause(engine::PauseCause::PlayerAsked);
        store.setInt("VibrationOn", 0);
        c.end(engine);
        // The default of 1 differs from the stored 0, so a change that never reached the file
        // would show up as 1.
        EXPECT_EQ(SettingsStore(dir).getInt("VibrationOn", 1), 0);
        // Removed so that the next case cannot pass on the value this one wrote.
        fs::remove(dir / "settings.json");
    }
}

// A disk that refuses a write is tried again with the next change, not on every frame after.
TEST_F(SettingsServiceTest, AFailedWriteWaitsForTheNextChange) {
    engine::Engine engine;
    SettingsStore& store = addService(engine);
    store.setInt("gold", 1);
    engine.tick(kFrame);
    // The blocked temp name makes the write at the end of the next frame fail, which leaves gold 2
    // in memory and gold 1 in the file.
    fs::create_directory(dir / "settings.json.tmp");
    store.setInt("gold", 2);
    engine.tick(kFrame);
    EXPECT_EQ(fileContent(), json({{"gold", 1}}));
    fs::remove(dir / "settings.json.tmp");
    testing_files::FileReplacements replacements(dir, "settings.json");
    // The obstacle is gone and gold 2 is still unsaved, so a retry would succeed here and be
    // counted. Zero shows that none was made.
    engine.tick(kFrame);
    EXPECT_EQ(replacements.take(), 0);
    store.setInt("pendingGold", 6);
    engine.tick(kFrame);
    // The new change triggers one write, and it brings the gold value that failed earlier as well.
    EXPECT_EQ(replacements.take(), 1);
    EXPECT_EQ(fileContent(), json({{"gold", 2}, {"pendingGold", 6}}));
}

// The end of a run writes the profile only when the file is not already what memory holds.
TEST_F(SettingsServiceTest, TheFileIsCurrentOnlyWhenItHoldsWhatMemoryDoes) {
    SettingsStore fresh(dir);
    EXPECT_FALSE(fresh.fileIsCurrent()) << "no file yet";
    // Holding writes keeps a change in memory until flush, which gives the test a moment where
    // memory and file differ.
    fresh.holdWrites(true);
    fresh.setInt("gold", 3);
    EXPECT_FALSE(fresh.fileIsCurrent()) << "a change waits for its flush";
    fresh.flush();
    EXPECT_TRUE(fresh.fileIsCurrent());
    fresh.setInt("gold", 3);
    EXPECT_TRUE(fresh.fileIsCurrent()) << "an unchanged value";
    fs::create_directory(dir / "settings.json.tmp");
    fresh.setInt("gold", 4);
    fresh.flush();
    EXPECT_FALSE(fresh.fileIsCurrent()) << "the write failed";
    fs::remove(dir / "settings.json.tmp");
    // The failed write left gold 3 in the file. A store opened now reads that 3 and agrees with
    // the file, while fresh still holds an unsaved 4.
    EXPECT_TRUE(SettingsStore(dir).fileIsCurrent()) << "read back in full";
}

}  // namespace
