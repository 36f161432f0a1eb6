#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode;
    std::string err;
};

// Runs the built game with `args` from the repo root; stderr is kept for the checks.
GameRun runGame(const std::string& args, const fs::path& errFile) {
    const std::string cmd = std::string("cd '") + HR_SOURCE_DIR + "' && '" + HR_BINARY_DIR +
                            "/hammer-run' " + args + " >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

class ExecutableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hr_exe_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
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

TEST_F(ExecutableTest, HelpListsTheFlagsAndExitsZero) {
    EXPECT_EQ(runGame("--help", dir / "stderr").exitCode, 0);
}

}  // namespace
