// The executable played by its built-in player, headless: the run starts by itself, writes its
// events, reports each level on stdout and stops after the levels asked for.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// One finished run of the game, taken apart for the checks: stdout split into lines, stderr as one
// text for failure messages, and the events file with one JSON value per line.
struct AutoplayRun {
    int exitCode;
    std::vector<std::string> out;
    std::string err;
    std::vector<nlohmann::json> events;
};

// A file that cannot be opened gives an empty string rather than an exception, so a run that left
// nothing behind fails at the checks on its content.
std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at newlines and drops them; a newline at the end adds no empty entry, so "a\nb\n" gives
// two lines and the size checks count real reports.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

class AutoplayExecutableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name go into the folder name, so tests running at the same
        // time do not delete or overwrite each other's files.
        dir = fs::temp_directory_path() /
              ("hr_autoplay_exe_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a test that was killed could already be
        // here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the built game from the repo root with the repo's content.
    AutoplayRun run(const std::string& args) {
        const fs::path out = dir / "stdout", err = dir / "stderr", events = dir / "events.jsonl";
        // The caller's arguments come after the fixed flags, so a later --autoplay=person replaces
        // the bare --autoplay. The redirections truncate stdout and stderr on each run, while the
        // data folder D stays until a test removes it.
        const std::string cmd = std::string("cd '") + HR_SOURCE_DIR + "' && '" + HR_BINARY_DIR +
                                "/hammer-run' --headless --autoplay --data-dir '" +
                                (dir / "D").string() + "' --events '" + events.string() + "' " +
                                args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        // Waits for the shell to end; -1 stands for a shell that could not be started or did not
        // exit normally, and so never equals the expected 0.
        const int status = std::system(cmd.c_str());
        AutoplayRun r{
            WIFEXITED(status) ? WEXITSTATUS(status) : -1, lines(readFile(out)), readFile(err), {}};
        // A line that is not valid JSON throws here and fails the test; a missing events file just
        // gives no events.
        for (const std::string& line : lines(readFile(events)))
            r.events.push_back(nlohmann::json::parse(line));
        return r;
    }
    static int count(const AutoplayRun& r, const std::string& type) {
        int n = 0;
        for (const nlohmann::json& e : r.events)
            n += e["type"] == type ? 1 : 0;
        return n;
    }

    fs::path dir;
};

TEST_F(AutoplayExecutableTest, AShortRunPlaysByItselfAndWritesItsEvents) {
    const AutoplayRun r = run("--seconds 5 --seed 1");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r, "level_started"), 1) << "the built-in player touched to start";
    EXPECT_GE(count(r, "doorway"), 1) << "and steered into a doorway";
    // Asserted rather than expected, because the next check reads the first line.
    ASSERT_EQ(r.out.size(), 1u) << "the level cut short by the clock still gets its line";
    EXPECT_NE(r.out[0].find("unfinished"), std::string::npos) << r.out[0];
}

TEST_F(AutoplayExecutableTest, StopsAfterTheLevelsAskedFor) {
    const AutoplayRun r = run("--levels 2 --seed 4");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.out[0].rfind("level 1: layout 1, id 0, ", 0), 0u) << r.out[0];
    EXPECT_EQ(r.out[1].rfind("level 2: layout 2, ", 0), 0u) << r.out[1];
    EXPECT_EQ(count(r, "level_finished"), 2);
    // Together with the two level_finished events, this ties the finished levels to two outcomes,
    // whichever way each one ended.
    EXPECT_EQ(count(r, "win") + count(r, "dead"), 2);
    EXPECT_EQ(count(r, "level_started"), 2) << "the run stops before a third level starts";
}

TEST_F(AutoplayExecutableTest, TheSameSeedPlaysTheSameOnEveryScreenSize) {
    // Headless at a given size sets the screen without drawing it: the size alone must change
    // nothing, from the level reports on stdout to every event.
    for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::string args = std::string("--levels 2 --seed ") + seed;
        // The data folder keeps the saved profile, so without this the next run would start from
        // the progress of the one before.
        fs::remove_all(dir / "D");
        const AutoplayRun reference = run(args);
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        for (const char* screen : {"540x960", "360x640", "960x540"}) {
            SCOPED_TRACE(screen);
            fs::remove_all(dir / "D");
            const AutoplayRun r = run(args + " --screen " + screen);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // Compares the whole list, so a missing, extra, reordered or changed report fails.
            EXPECT_EQ(r.out, reference.out);
            EXPECT_EQ(r.events, reference.events);
        }
    }
}

TEST_F(AutoplayExecutableTest, ThePersonLikePlayerDodgesThornsAndRepeatsFromItsSeed) {
    // Layouts 1 to 4 each hold two thorn patches, and the other policies run into nearly every
    // one; a person who sees them coming runs into few.
    int personThorns = 0, betterThorns = 0;
    for (const char* seed : {"1", "2", "3"}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::string args = std::string("--levels 4 --seed ") + seed;
        fs::remove_all(dir / "D");
        const AutoplayRun better = run(args);
        ASSERT_EQ(better.exitCode, 0) << better.err;
        fs::remove_all(dir / "D");
        const AutoplayRun person = run(args + " --autoplay=person");
        ASSERT_EQ(person.exitCode, 0) << person.err;
        ASSERT_EQ(person.out.size(), 4u) << "every level finished";
        // Six doors in each of the four levels make 24 doorway events.
        EXPECT_EQ(count(person, "doorway"), 6 * 4) << "a doorway at every door";
        betterThorns += count(better, "thorn");
        personThorns += count(person, "thorn");
        // One seed is enough for the repeat check, which costs another full run of four levels.
        if (std::string(seed) == "1") {
            fs::remove_all(dir / "D");
            const AutoplayRun again = run(args + " --autoplay=person");
            EXPECT_EQ(again.events, person.events) << "the seed decides every reaction";
        }
    }
    // Two patches in each of 4 levels over 3 seeds make 24, so the bar is half of them. With the
    // least passing total, 13, the next check allows the person at most 4, since 4 * 3 = 12 is
    // below 13 and 5 * 3 is not.
    EXPECT_GT(betterThorns, 12) << "the course still has its thorns";
    EXPECT_LT(personThorns * 3, betterThorns);
}

}  // namespace
