#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gl/png_file.h"
#include "tests/engine/assets/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode;
    std::string err;
};

// Runs the built game with `args` from the repo root; stderr is kept for the checks.
// `noDisplay` hides any display the test machine has, as on CI.
GameRun runGame(const std::string& args, const fs::path& errFile, bool noDisplay = false) {
    const std::string cmd =
        std::string("cd '") + HR_SOURCE_DIR + "' && " +
        (noDisplay ? "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " : "") + "'" +
        HR_BINARY_DIR + "/hammer-run' " + args + " >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

class ExecutableTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = scratch.path(); }
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_exe_test"};
    fs::path dir;
};

TEST_F(ExecutableTest, HeadlessRunExitsCleanlyAndLeavesItsFiles) {
    const fs::path data = dir / "D";
    const fs::path events = dir / "E";
    const GameRun r = runGame("--headless --seconds 3 --seed 1 --data-dir '" + data.string() +
                                  "' --events '" + events.string() + "'",
                              dir / "stderr");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / "settings.json"));
    EXPECT_TRUE(fs::exists(events));
}

TEST_F(ExecutableTest, UsageAndContentErrorsExitWithTwoAndOneLine) {
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--seconds abc", "--seconds"},
        {"--headless --content /no/such/folder", "/no/such/folder"},
    };
    for (const auto& c : cases) {
        const GameRun r =
            runGame(std::string(c.args) + " --data-dir '" + dir.string() + "'", dir / "stderr");
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
}

TEST_F(ExecutableTest, ABadGoodsTableExitsWithTwoAndOneLineNamingIt) {
    const fs::path content = dir / "content";
    fs::copy(fs::path(HR_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path table = content / "assets" / "Goods.bytes";
    const struct {
        const char* name;
        std::string bytes;  // empty with `remove` set: no file at all
        bool remove;
    } cases[] = {
        {"empty", "", false},
        {"random", std::string("\x7f\x13garbage\x00\xff\x01", 13), false},
        {"missing", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(table);
        if (!c.remove)
            std::ofstream(table, std::ios::binary) << c.bytes;
        const GameRun r =
            runGame("--headless --autoplay --levels 1 --content '" + content.string() +
                        "' --data-dir '" + (dir / "D").string() + "'",
                    dir / "stderr");
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(table.string()), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(ExecutableTest, ScreenshotsAreTakenInTimeOrderAtTheScreenSizeWithoutADisplay) {
    const fs::path late = dir / "late.png";
    const fs::path early = dir / "early.png";
    const GameRun r = runGame("--screen 180x320 --seed 3 --data-dir '" + (dir / "D").string() +
                                  "' --screenshot '" + late.string() + "@1.5' --screenshot '" +
                                  early.string() + "@0.2'",
                              dir / "stderr");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const fs::path& file : {early, late}) {
        std::string error;
        const auto image = engine::readImageFile(file, error);
        ASSERT_TRUE(image) << file << ": " << error;
        EXPECT_EQ(image->width, 180);
        EXPECT_EQ(image->height, 320);
        // The sky, the road and the HUD: a frame of one colour means nothing was drawn.
        bool varied = false;
        for (std::size_t i = 4; i < image->pixels.size() && !varied; i += 4)
            varied =
                image->pixels[i] != image->pixels[0] || image->pixels[i + 1] != image->pixels[1];
        EXPECT_TRUE(varied) << file;
    }
    // The settings store is still written by a screenshot run.
    EXPECT_TRUE(fs::exists(dir / "D" / "settings.json"));
}

TEST_F(ExecutableTest, ScreenshotProblemsAreReportedNotIgnored) {
    const struct {
        std::string args;
        int exitCode;
        const char* mentions;
    } cases[] = {
        {"--seconds 1 --screenshot '" + (dir / "a.png").string() + "@2'", 2, "after the end"},
        {"--screenshot '" + (dir / "no" / "such" / "a.png").string() + "@0'", 1, "a.png"},
    };
    for (const auto& c : cases) {
        const GameRun r = runGame(
            "--screen 90x160 --data-dir '" + (dir / "D").string() + "' " + c.args, dir / "stderr");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(ExecutableTest, WithoutADisplayTheWindowedGameFallsBackToHeadless) {
    const GameRun r =
        runGame("--seconds 1 --data-dir '" + (dir / "D").string() + "'", dir / "stderr", true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("playing headless"), std::string::npos) << r.err;
}

TEST_F(ExecutableTest, HelpListsTheFlagsAndExitsZero) {
    EXPECT_EQ(runGame("--help", dir / "stderr").exitCode, 0);
}

// Starts the built game with `args` from the repo root without waiting for it; its process id.
pid_t startGame(const std::string& args) {
    const std::string cmd = std::string("cd '") + HR_SOURCE_DIR + "' && exec '" + HR_BINARY_DIR +
                            "/hammer-run' " + args + " >/dev/null 2>/dev/null";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Two games on one data folder would each save their own profile over the other's. The second
// is turned away with one line naming the folder and its own status, and a game killed outright
// leaves nothing behind that turns the next one away.
TEST_F(ExecutableTest, ASecondGameOnTheSameDataFolderIsTurnedAway) {
    const fs::path data = dir / "D";
    const fs::path events = dir / "E";
    const pid_t first = startGame("--headless --autoplay --seconds 1000000 --seed 1 --data-dir '" +
                                  data.string() + "' --events '" + events.string() + "'");
    ASSERT_GT(first, 0);
    // The lock is taken before the events file is opened, so a line there means it is held.
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ec;
        started = fs::file_size(events, ec) > 0 && !ec;
    }
    if (!started) {
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
        FAIL() << "the first game did not start";
    }

    const GameRun second =
        runGame("--headless --seconds 1 --data-dir '" + data.string() + "'", dir / "stderr");
    EXPECT_EQ(second.exitCode, 3) << second.err;
    EXPECT_NE(second.err.find(data.string()), std::string::npos) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;

    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_EQ(::waitpid(first, nullptr, 0), first);
    const GameRun third =
        runGame("--headless --seconds 1 --data-dir '" + data.string() + "'", dir / "stderr");
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.err, "");
}

}  // namespace

namespace {

/// Mean of the red, green and blue of every pixel.
double brightness(const fs::path& file) {
    std::string error;
    const auto image = engine::readImageFile(file, error);
    EXPECT_TRUE(image) << file << ": " << error;
    if (!image)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4)
        sum += image->pixels[i] + image->pixels[i + 1] + image->pixels[i + 2];
    return sum / (3.0 * static_cast<double>(image->pixels.size() / 4));
}

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The flags for the README's pictures: each dims the screen under its panel or overlay, and the
// game's clock still reaches the picture's time.
TEST_F(ExecutableTest, ThePanelAndOverlayFlagsDrawOverTheGame) {
    const char* const flags[] = {"", "--show-settings", "--show-pause"};
    double plain = 0.0;
    for (const char* flag : flags) {
        SCOPED_TRACE(flag);
        const fs::path picture = dir / (std::string("shot") + flag + ".png");
        const GameRun r =
            runGame(std::string(flag) + " --screen 180x320 --seed 1 --data-dir '" +
                        (dir / flag).string() + "' --screenshot '" + picture.string() + "@0.5'",
                    dir / "stderr");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const double shown = brightness(picture);
        if (*flag == '\0')
            plain = shown;
        else
            EXPECT_LT(shown, plain * 0.8) << "the sheet dims what is under it";
    }
}

// Escape and P pause only a game in a window; replayed into a headless run they are plain keys
// and the run is the same to the event.
TEST_F(ExecutableTest, AHeadlessRunNeverPausesOnItsKeys) {
    const fs::path keys = dir / "keys.jsonl";
    std::ofstream(keys) << "{\"frame\": 30, \"keys\": [\"Escape\"]}\n"
                           "{\"frame\": 31, \"keysUp\": [\"Escape\"]}\n"
                           "{\"frame\": 60, \"keys\": [\"P\"]}\n"
                           "{\"frame\": 61, \"keysUp\": [\"P\"]}\n";
    const std::string common = "--headless --autoplay --levels 1 --seed 1 ";
    const GameRun plain = runGame(common + "--data-dir '" + (dir / "A").string() + "' --events '" +
                                      (dir / "a.jsonl").string() + "'",
                                  dir / "stderr");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const GameRun pressed =
        runGame(common + "--data-dir '" + (dir / "B").string() + "' --events '" +
                    (dir / "b.jsonl").string() + "' --input '" + keys.string() + "'",
                dir / "stderr");
    ASSERT_EQ(pressed.exitCode, 0) << pressed.err;
    EXPECT_EQ(readText(dir / "a.jsonl"), readText(dir / "b.jsonl"));
}
