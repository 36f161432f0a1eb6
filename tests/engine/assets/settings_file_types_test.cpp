// What stands where the settings file should be decides whether the game starts at all: a pipe
// would block the read for ever and a device would be read until memory ran out. Only a regular
// file of bounded size is read; anything else is moved aside and the game plays from defaults.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/settings_store.h"
#include "tests/address_sanitizer.h"
#include "tests/engine/assets/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

using testing_files::TempDir;
using testing_files::writeFile;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Runs `body` in a child process and returns what it returned, so a file operation that blocks
// or reads without end fails this test (the child is stopped by an alarm or a memory limit)
// instead of stalling the suite or the machine. Nothing when the child did not finish by itself.
std::optional<std::string> runInChild(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(out[0]);
        ::alarm(30);
        if (!kAddressSanitizer) {
            // The sanitizers reserve far more address space than this up front.
            const rlimit memory{1u << 30, 1u << 30};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        const std::string report = body();
        const ssize_t written = ::write(out[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(out[1]);
    std::string report;
    char chunk[512];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

struct Loaded {
    int32_t gold = -1;
    std::string warnings;
};

// Opens a store over `dir` in a child process; its gold and warnings.
std::optional<Loaded> loadInChild(const fs::path& dir) {
    const std::optional<std::string> report = runInChild([&] {
        std::ostringstream warnings;
        SettingsStore store(dir, warnings);
        return std::to_string(store.getInt("gold", 0)) + "\n" + warnings.str();
    });
    if (!report)
        return std::nullopt;
    const size_t newline = report->find('\n');
    return Loaded{std::stoi(report->substr(0, newline)), report->substr(newline + 1)};
}

// The one entry besides settings.json that the load left: where the bad file was moved to.
std::optional<fs::path> movedAside(const fs::path& dir) {
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0)
            found = entry.path();
    }
    return found;
}

TEST(SettingsFileTypesTest, OnlyARegularFileOfBoundedSizeIsRead) {
    // A valid profile padded past the limit: refused for its size alone.
    const std::string oversized =
        R"({"gold": 7)" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}";
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        fs::file_type asideType;
        const char* problem;
    };
    const Case cases[] = {
        {"a named pipe (no writer)",
         [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         fs::file_type::fifo, "not a regular file"},
        {"a link to an endless device",
         [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         fs::file_type::symlink, "not a regular file"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         fs::file_type::directory, "not a regular file"},
        {"a file over the size limit", [&](const fs::path& file) { writeFile(file, oversized); },
         fs::file_type::regular, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("hr-settings-types");
        const fs::path file = dir.path() / "settings.json";
        c.make(file);

        const std::optional<Loaded> load = loadInChild(dir.path());
        ASSERT_TRUE(load) << "the load blocked or ran away";
        EXPECT_EQ(load->gold, 0) << "defaults";
        const std::vector<std::string> warned = lines(load->warnings);
        ASSERT_EQ(warned.size(), 1u) << load->warnings;
        EXPECT_NE(warned[0].find(file.string()), std::string::npos) << warned[0];
        EXPECT_NE(warned[0].find(c.problem), std::string::npos) << warned[0];

        // Moved aside as it was (a link stays a link; its target is untouched), and the game
        // saves its profile in its place.
        const std::optional<fs::path> aside = movedAside(dir.path());
        ASSERT_TRUE(aside);
        EXPECT_EQ(fs::symlink_status(*aside).type(), c.asideType);
        std::ostringstream warnings;
        SettingsStore(dir.path(), warnings).setInt("gold", 3);
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        EXPECT_EQ(SettingsStore(dir.path(), warnings).getInt("gold"), 3);
        EXPECT_EQ(warnings.str(), "");
    }
}

TEST(SettingsFileTypesTest, AFileRightAtTheLimitIsRead) {
    TempDir dir("hr-settings-types");
    const std::string body = R"({"gold": 7})";
    writeFile(dir.path() / "settings.json",
              body.substr(0, body.size() - 1) +
                  std::string(SettingsStore::kMaxFileBytes - body.size(), ' ') + "}");
    std::ostringstream warnings;
    EXPECT_EQ(SettingsStore(dir.path(), warnings).getInt("gold"), 7);
    EXPECT_EQ(warnings.str(), "");
}

// A write goes to a fresh temp file: whatever was left under the temp name is replaced, never
// written through, so a pipe cannot block the save and a link cannot redirect it.
TEST(SettingsFileTypesTest, ALeftoverSpecialTempFileIsReplacedNotWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& temp, const fs::path& elsewhere)> make;
    };
    const Case cases[] = {
        {"a named pipe",
         [](const fs::path& temp, const fs::path&) { ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0); }},
        {"a link to another file",
         [](const fs::path& temp, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, temp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("hr-settings-types");
        const fs::path elsewhere = dir.path() / "keep.txt";
        writeFile(elsewhere, "untouched");
        c.make(dir.path() / "settings.json.tmp", elsewhere);
        const std::optional<std::string> warnings = runInChild([&] {
            std::ostringstream out;
            SettingsStore(dir.path(), out).setInt("gold", 4);
            return out.str();
        });
        ASSERT_TRUE(warnings) << "the save blocked";
        EXPECT_EQ(*warnings, "");
        std::ostringstream reopened;
        EXPECT_EQ(SettingsStore(dir.path(), reopened).getInt("gold"), 4);
        std::ifstream in(elsewhere);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
    }
}

}  // namespace
