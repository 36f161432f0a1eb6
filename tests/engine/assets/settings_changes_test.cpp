// Values that belong together (a new level and the reward won on the old one) must reach the
// file in one write: a crash between two writes would leave one without the other.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/settings_store.h"
#include "tests/engine/assets/file_replacements.h"
#include "tests/engine/assets/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsChanges;
using engine::SettingsStore;
using nlohmann::json;

class SettingsChangesTest : public ::testing::Test {
  protected:
    // Reads the file itself, not a store's memory; parsing throws if the file is missing or empty.
    json fileContent() const {
        std::ifstream in(dir / "settings.json");
        return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    testing_files::TempDir temp{"hr-settings-changes"};
    // Built from temp, so it must stay declared after it: members are initialised in declaration
    // order.
    const fs::path dir = temp.path();
    std::ostringstream warnings;
};

TEST_F(SettingsChangesTest, ReachTheFileTogetherInOneWrite) {
    const struct {
        const char* name;
        SettingsChanges changes;
        json after;
        int writes;
    } cases[] = {
        {"sets and erasures together",
         SettingsChanges().set("gold", 5).set("levelId1", 3).erase("pendingGold"),
         {{"gold", 5}, {"levelId1", 3}},
         1},
        {"the later change to a key wins",
         SettingsChanges().set("gold", 8).erase("gold").set("gold", 9),
         {{"gold", 9}, {"pendingGold", 40}},
         1},
        {"nothing that changes a value writes nothing",
         SettingsChanges().set("gold", 1).erase("absent"),
         {{"gold", 1}, {"pendingGold", 40}},
         0},
        {"no changes at all", SettingsChanges(), {{"gold", 1}, {"pendingGold", 40}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore store(dir, warnings);
        store.apply(SettingsChanges().set("gold", 1).set("pendingGold", 40));
        // Created after the seeding write, so only the replacements made by the apply under test
        // are counted.
        testing_files::FileReplacements replacements(dir, "settings.json");
        store.apply(c.changes);
        EXPECT_EQ(replacements.take(), c.writes);
        EXPECT_EQ(fileContent(), c.after);
        EXPECT_EQ(SettingsStore(dir, warnings).getInt("gold"), c.after["gold"].get<int32_t>());
        // The cases share one folder. Without this, levelId1 from the first case would still be in
        // the file when a later case compares its whole content.
        store.deleteAll();
    }
    EXPECT_EQ(warnings.str(), "");
}

// A write that fails keeps every change in memory, and the next write brings them all at once.
TEST_F(SettingsChangesTest, AFailedWriteKeepsAllOfThemForTheNext) {
    SettingsStore store(dir, warnings);
    store.setInt("gold", 1);
    // A folder under the temp name makes the write fail, and the old file keeps gold 1.
    fs::create_directory(dir / "settings.json.tmp");
    store.apply(SettingsChanges().set("gold", 2).set("pendingGold", 6));
    EXPECT_EQ(fileContent(), json({{"gold", 1}}));
    EXPECT_EQ(store.getInt("pendingGold"), 6);
    fs::remove(dir / "settings.json.tmp");
    // Memory already holds gold 2, so this changes no value. It must write all the same, because
    // the file is behind, and pendingGold goes along with it.
    store.apply(SettingsChanges().set("gold", 2));
    EXPECT_EQ(fileContent(), json({{"gold", 2}, {"pendingGold", 6}}));
}

}  // namespace
