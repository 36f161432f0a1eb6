/*
 * Tests the settings store against real folders and files. Values set through one store are read
 * back by a second one opened over the same folder, which shows that they reached the disk and not
 * just memory. Damaged files must be moved aside whole and replaced by defaults, and a failed
 * write must leave its values in memory for a later one to save. Warnings go to a stream the test
 * passes in, and their number is checked as well as their text. The last test covers how the data
 * folder is chosen from the environment.
 */
#include "engine/assets/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/json_reader.h"
#include "tests/engine/assets/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using nlohmann::json;

using testing_files::TempDir;
using testing_files::writeFile;

// Binary mode keeps the bytes exactly as stored, for comparing damaged files. A file that cannot
// be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before tests compare them
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line break at the end adds no empty entry, so one warning counts as one line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// settings.json.corrupt-<unix seconds>
bool isAsideName(const std::string& name) {
    const std::string prefix = "settings.json.corrupt-";
    // The size check refuses the bare prefix, which all_of would accept because an empty range
    // passes. A name with a further suffix, such as one ending in 12-1, is refused too, since the
    // dash is no digit.
    return name.size() > prefix.size() && name.rfind(prefix, 0) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// True when the folder really refuses new files; as root, permissions are not enforced.
bool folderRefusesWrites(const fs::path& dir) {
    // Tries a real create instead of reading the mode bits, which say nothing about what root may
    // do. A probe that succeeds is deleted again, so it does not show up in later listings.
    const fs::path probe = dir / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) {
        return true;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    // Each call loads the folder anew, and the stores all report to the same stream, so one check
    // of warnings_ covers every store opened so far.
    SettingsStore open() { return SettingsStore(dir_.path(), warnings_); }
    fs::path file() const { return dir_.path() / "settings.json"; }

    TempDir dir_;
    std::ostringstream warnings_;
};

TEST_F(SettingsStoreTest, ValuesSurviveIntoANewStore) {
    {
        SettingsStore store = open();
        store.setInt("gold", 12);
        store.setInt("levelId1", 3);
        // The key is set a second time so that the reload has to return the later value, 15 and
        // not 12.
        store.setInt("gold", 15);
    }
    SettingsStore again = open();
    EXPECT_EQ(again.getInt("gold"), 15);
    EXPECT_EQ(again.getInt("levelId1"), 3);
    EXPECT_EQ(warnings_.str(), "");
    // Tools read the file directly, so its shape matters as much as the round trip.
    EXPECT_EQ(json::parse(readFile(file())), json({{"gold", 15}, {"levelId1", 3}}));
}

TEST_F(SettingsStoreTest, DeletionsArePersisted) {
    {
        SettingsStore store = open();
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setInt("c", 3);
        store.deleteKey("b");
    }
    {
        SettingsStore store = open();
        EXPECT_TRUE(store.hasKey("a"));
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_TRUE(store.hasKey("c"));
        // Called on a reopened store, so the keys it clears are ones that came from the file.
        store.deleteAll();
    }
    SettingsStore emptied = open();
    EXPECT_FALSE(emptied.hasKey("a"));
    EXPECT_FALSE(emptied.hasKey("c"));
    // An emptied store must reload cleanly, not as a damaged file.
    EXPECT_EQ(warnings_.str(), "");
    // Clearing keeps a file without keys in place instead of removing it. A second name here would
    // mean that the reload had moved it aside as damaged.
    EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, MissingKeyReadsAsItsDefault) {
    SettingsStore store = open();
    EXPECT_EQ(store.getInt("gold"), 0);
    EXPECT_EQ(store.getInt("gold", -5), -5);
    EXPECT_FALSE(store.hasKey("gold"));
    store.deleteKey("gold");
    // Reading and deleting what is not there writes nothing.
    EXPECT_TRUE(namesIn(dir_.path()).empty());
    EXPECT_EQ(warnings_.str(), "");
}

TEST_F(SettingsStoreTest, CreatesAMissingDataFolder) {
    // Neither a nor b exists yet, so the first write has to create both levels.
    const fs::path nested = dir_.path() / "a" / "b";
    SettingsStore(nested, warnings_).setInt("gold", 4);
    EXPECT_EQ(SettingsStore(nested, warnings_).getInt("gold"), 4);
    EXPECT_EQ(warnings_.str(), "");
}

TEST_F(SettingsStoreTest, KeepsTheWhole32BitRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (const int32_t value : {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax}) {
        SCOPED_TRACE(value);
        // Writing and reading use separate stores, so each value passes through the file. The
        // default of 7 is not among the tested values, so a lost write cannot look like a success.
        open().setInt("v", value);
        EXPECT_EQ(open().getInt("v", 7), value);
    }
    // Both limits are also read from text the store did not write. One step beyond either of them
    // is refused, as the damaged file cases below show.
    writeFile(file(), R"({"lo": -2147483648, "hi": 2147483647})");
    SettingsStore handWritten = open();
    EXPECT_EQ(handWritten.getInt("lo"), kMin);
    EXPECT_EQ(handWritten.getInt("hi"), kMax);
    EXPECT_EQ(warnings_.str(), "");
}

// Inside the file's object: as deep as the reader goes.
constexpr std::size_t kDeepestArray = engine::kJsonMaxDepth - 1;

TEST(SettingsStoreCorruptTest, DamagedFileIsMovedAsideAndDefaultsUsed) {
    struct Case {
        const char* name;
        // A std::string instead of a pointer, because the binary case begins with a null byte and
        // needs its length given.
        std::string bytes;
        const char* problem;
    };
    // Each problem text is a part of the expected warning. 2147483648 is one above the int32
    // maximum but fits in 64 bits, so it gets the range message. 18446744073709551616 is 2 to the
    // power of 64 and fits no 64-bit integer, so the parser turns it into a floating-point number
    // and the message is "not an integer". 1e400 exceeds even a double and already fails in the
    // parser.
    const Case cases[] = {
        {"garbage", "not json at all", "not JSON"},
        {"binary", std::string("\0\xff\x01", 3), "not JSON"},
        {"torn write", R"({"gold": 12)", "not JSON"},
        {"empty file", "", "empty"},
        {"array", "[1, 2, 3]", "not a JSON object"},
        {"bare number", "12", "not a JSON object"},
        {"string value", R"({"gold": "12"})", "not an integer"},
        {"fraction", R"({"gold": 1.5})", "not an integer"},
        {"whole number written as float", R"({"gold": 12.0})", "not an integer"},
        {"boolean", R"({"gold": true})", "not an integer"},
        {"null", R"({"gold": null})", "not an integer"},
        {"nested object", R"({"gold": {"x": 1}})", "not an integer"},
        {"just above int32", R"({"gold": 2147483648})", "outside the 32-bit range"},
        {"just below int32", R"({"gold": -2147483649})", "outside the 32-bit range"},
        {"beyond 64 bits", R"({"gold": 18446744073709551616})", "not an integer"},
        {"one bad value among good", R"({"a": 1, "gold": "x", "z": 2})", "not an integer"},
        // Numbers beyond a double used to escape the reader and abort every start.
        {"beyond a double", R"({"gold": 1e400})", "not JSON"},
        {"below a double", R"({"gold": -1e400})", "not JSON"},
        // Nesting this deep used to overflow the stack on every start.
        {"nested 100,000 deep",
         R"({"gold": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than"},
        {"nested as deep as is read",
         R"({"gold": )" + std::string(kDeepestArray, '[') + std::string(kDeepestArray, ']') + "}",
         "not an integer"},
        {"long string value", R"({"gold": ")" + std::string(100000, 'x') + R"("})",
         "not an integer"},
        {"key with a line break", R"({"a\nb": "x"})", "not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because the listing below must hold exactly one name.
        TempDir dir;
        const fs::path file = dir.path() / "settings.json";
        writeFile(file, c.bytes);
        std::ostringstream warnings;
        SettingsStore store(dir.path(), warnings);

        // No case contains 77, so getting it back means that the default was used and not a number
        // from the file.
        EXPECT_EQ(store.getInt("gold", 77), 77);
        EXPECT_FALSE(store.hasKey("gold"));
        // Half-loaded profiles are worse than fresh ones: nothing from the file is kept.
        EXPECT_FALSE(store.hasKey("a"));

        const std::vector<std::string> lines = linesOf(warnings.str());
        // The case whose key contains a line break depends on this: quoted raw, that key would
        // split the warning into two lines.
        ASSERT_EQ(lines.size(), 1u) << warnings.str().substr(0, 400);
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0].substr(0, 400);
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0].substr(0, 400);
        // The file can be anything; the warning quotes only a bounded part of it.
        EXPECT_LT(lines[0].size(), 400u) << lines[0].substr(0, 400);

        const std::vector<std::string> names = namesIn(dir.path());
        // The bad file is moved, not copied, and loading writes no replacement. settings.json
        // comes back with the first change.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(isAsideName(names[0])) << names[0];
        const fs::path aside = dir.path() / names[0];
        EXPECT_EQ(readFile(aside), c.bytes);

        // This write creates a new settings.json and must leave the file moved aside as it was.
        store.setInt("gold", 1);
        EXPECT_EQ(readFile(aside), c.bytes);
        EXPECT_EQ(SettingsStore(dir.path(), warnings).getInt("gold"), 1);
    }
}

TEST(SettingsStoreCorruptTest, EarlierDamagedFilesAreNeverOverwritten) {
    TempDir dir;
    // Occupy the names for the next few seconds, whichever second the load lands in.
    std::vector<std::pair<fs::path, std::string>> earlier;
    const int64_t now = unixSeconds();
    // Three seconds with two names each, the plain one and the one ending in -1, make six occupied
    // names. A load within those seconds has to find yet another name.
    for (int64_t second = now; second < now + 3; ++second) {
        for (const std::string suffix : {"", "-1"}) {
            const std::string name = "settings.json.corrupt-" + std::to_string(second) + suffix;
            earlier.emplace_back(dir.path() / name, "older " + name);
            writeFile(earlier.back().first, earlier.back().second);
        }
    }
    writeFile(dir.path() / "settings.json", "newest junk");
    std::ostringstream warnings;
    SettingsStore store(dir.path(), warnings);

    for (const auto& [path, bytes] : earlier) {
        EXPECT_EQ(readFile(path), bytes) << path;
    }
    const std::vector<std::string> names = namesIn(dir.path());
    // Six earlier files and the new one make seven; fewer would mean that one had been replaced.
    ASSERT_EQ(names.size(), earlier.size() + 1);
    // The name chosen for the new file is left open. What counts is that its bytes exist exactly
    // once.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const std::string& name) {
                                return readFile(dir.path() / name) == "newest junk";
                            }),
              1);
}

TEST_F(SettingsStoreTest, AFolderWhereTheFileShouldBeIsMovedAside) {
    // Unlike a damaged file, a folder cannot be replaced by renaming a file over it, so it has to
    // be out of the way before the write below can work.
    fs::create_directory(file());
    SettingsStore store = open();
    EXPECT_EQ(linesOf(warnings_.str()).size(), 1u) << warnings_.str();
    store.setInt("gold", 2);
    EXPECT_EQ(open().getInt("gold"), 2);
}

TEST_F(SettingsStoreTest, AWriteLeavesOnlyTheNewFile) {
    writeFile(file(), R"({"gold": 1})");
    SettingsStore store = open();
    store.setInt("gold", 2);
    // Neither the temp file used for writing nor a file moved aside may remain after a normal
    // save.
    EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(json::parse(readFile(file())), json({{"gold", 2}}));
}

TEST(SettingsStoreCrashTest, ALeftoverTempFileDoesNotBreakLoading) {
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        int32_t expectedGold;
    };
    const Case cases[] = {
        {"crash during a later write", R"({"gold": 5})", 5},
        {"crash during the first write", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.settings) {
            writeFile(dir.path() / "settings.json", *c.settings);
        }
        // The leftover is cut off before its closing brace and holds gold 9. Neither case expects
        // 9, so a load that took anything from the temp file would be noticed.
        writeFile(dir.path() / "settings.json.tmp", R"({"gold": 9)");
        std::ostringstream warnings;
        SettingsStore store(dir.path(), warnings);
        EXPECT_EQ(store.getInt("gold"), c.expectedGold);
        EXPECT_EQ(warnings.str(), "");

        store.setInt("levelId1", 2);
        // The next save uses up the leftover temp name, so no clean-up at load time is needed for
        // it to disappear.
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings.json"});
        SettingsStore again(dir.path(), warnings);
        EXPECT_EQ(again.getInt("gold"), c.expectedGold);
        EXPECT_EQ(again.getInt("levelId1"), 2);
    }
}

// Failures that even root cannot write past, so they run everywhere.
TEST(SettingsStoreWriteFailureTest, ChangesStayInMemoryAndAreSavedOnceWritingWorks) {
    struct Case {
        const char* name;
        // Prepares `root` and returns the data folder to use.
        std::function<fs::path(const fs::path& root)> block;
        // Clears the obstacle so that the next write can succeed. It does not touch the store,
        // which must recover by itself.
        std::function<void(const fs::path& root)> unblock;
    };
    const Case cases[] = {
        {"temp name taken by a folder",
         [](const fs::path& root) {
             writeFile(root / "settings.json", R"({"gold": 5})");
             fs::create_directory(root / "settings.json.tmp");
             return root;
         },
         [](const fs::path& root) { fs::remove(root / "settings.json.tmp"); }},
        {"data folder is a file",
         [](const fs::path& root) {
             writeFile(root / "data", "not a folder");
             return root / "data";
         },
         [](const fs::path& root) { fs::remove(root / "data"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path data = c.block(root.path());
        const fs::path file = data / "settings.json";
        // When the data folder is itself a file, nothing can exist below it. exists then returns
        // false without throwing, and there are no old bytes to compare later.
        const std::optional<std::string> before =
            fs::exists(file) ? std::optional(readFile(file)) : std::nullopt;
        std::ostringstream warnings;
        // The obstacle is already in place when the store opens, so construction has to cope with
        // it too.
        SettingsStore store(data, warnings);

        EXPECT_NO_THROW(store.setInt("gold", 9));
        EXPECT_NO_THROW(store.setInt("gold", 10));
        // A failed setInt does not throw and gives no sign to the caller; save reports the failure
        // through its result.
        EXPECT_FALSE(store.save());
        EXPECT_EQ(store.getInt("gold"), 10);
        // Play keeps writing; the log gets one line per outage, not one per write.
        const std::vector<std::string> lines = linesOf(warnings.str());
        // Two sets and one save have failed by now, yet they share a single warning.
        ASSERT_EQ(lines.size(), 1u) << warnings.str();
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
        if (before) {
            EXPECT_EQ(readFile(file), *before);
        }

        c.unblock(root.path());
        // Only levelId1 changes here, but the write holds everything in memory, so gold 10 is
        // saved with it.
        store.setInt("levelId1", 3);
        SettingsStore again(data, warnings);
        EXPECT_EQ(again.getInt("gold"), 10);
        EXPECT_EQ(again.getInt("levelId1"), 3);
    }
}

// Saving the same value again still writes if the file is behind memory.
TEST(SettingsStoreWriteFailureTest, RewritingAnUnsavedValueRetriesTheWrite) {
    TempDir root;
    fs::create_directory(root.path() / "settings.json.tmp");
    std::ostringstream warnings;
    SettingsStore store(root.path(), warnings);
    store.setInt("gold", 9);
    fs::remove(root.path() / "settings.json.tmp");
    // Memory already holds 9, so a store that compared only against memory would skip this write
    // and the file would never get the value.
    store.setInt("gold", 9);
    EXPECT_EQ(SettingsStore(root.path(), warnings).getInt("gold"), 9);
}

TEST_F(SettingsStoreTest, ReadOnlyFolderDoesNotThrowOrTouchTheOldFile) {
    writeFile(file(), R"({"gold": 5})");
    // Reading and entering the folder stay allowed but creating files does not. This has to come
    // after writeFile, which needs to create one.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (!folderRefusesWrites(dir_.path())) {
        GTEST_SKIP() << "permissions are not enforced for this user (root?)";
    }
    SettingsStore store = open();
    EXPECT_NO_THROW(store.setInt("gold", 9));
    EXPECT_EQ(store.getInt("gold"), 9);
    EXPECT_EQ(linesOf(warnings_.str()).size(), 1u) << warnings_.str();
    // The save needs a new file in the folder, which is refused, so the old file keeps its bytes
    // while memory has moved on to 9.
    EXPECT_EQ(readFile(file()), R"({"gold": 5})");
}

TEST_F(SettingsStoreTest, DamagedFileInAReadOnlyFolderIsLeftAlone) {
    writeFile(file(), "junk");
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (!folderRefusesWrites(dir_.path())) {
        GTEST_SKIP() << "permissions are not enforced for this user (root?)";
    }
    // Moving the file aside would change the folder, which is refused here. The store must still
    // open, with defaults.
    SettingsStore store = open();
    EXPECT_FALSE(store.hasKey("gold"));
    EXPECT_NO_THROW(store.setInt("gold", 9));
    // The later setInt must not overwrite the junk in place either, as its bytes exist nowhere
    // else.
    EXPECT_EQ(readFile(file()), "junk");
}

// Sets or unsets environment variables for one scope, then puts them back.
class EnvGuard {
  public:
    void set(const char* name, const std::optional<std::string>& value) {
        // The old value is copied because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) {
            saved_.emplace_back(name, std::string(old));
        } else {
            // An empty optional records that the variable did not exist, so the destructor unsets
            // it instead of leaving it as an empty string.
            saved_.emplace_back(name, std::nullopt);
        }
        apply(name, value);
    }
    ~EnvGuard() {
        // Restores in reverse, so that for a name set twice the value saved first, the original
        // one, is applied last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            apply(it->first.c_str(), it->second);
        }
    }

  private:
    static void apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SettingsStoreDataDirTest, FollowsTheXdgRulesThenFallsBack) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    };
    // XDG_DATA_HOME counts only as an absolute path: unset, empty and relative values all fall
    // through to HOME. If HOME is unset or empty as well, the result is a folder relative to the
    // working directory.
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/hammer-run"},
        {std::nullopt, "/home/p", "/home/p/.local/share/hammer-run"},
        {"", "/home/p", "/home/p/.local/share/hammer-run"},
        {"relative/data", "/home/p", "/home/p/.local/share/hammer-run"},
        {std::nullopt, std::nullopt, "./hammer-run-data"},
        {std::nullopt, "", "./hammer-run-data"},
    };
    for (const Case& c : cases) {
        // The trace marks an unset variable with a word of its own, since unset and empty are
        // separate cases here.
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("<unset>") +
                     " HOME=" + c.home.value_or("<unset>"));
        // Lives inside the loop, so the real environment is back before the next case saves and
        // changes it.
        EnvGuard env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultDataDir(), c.expected);
    }
}

}  // namespace
