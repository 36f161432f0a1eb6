/*
 * Pins down how the game's arguments become Options, which lines are refused and with what
 * message. Two tables drive most of it: each argument list goes through parseCommandLine, and the
 * result is compared with complete expected Options or searched for a piece of the error text.
 * Every table case is traced with its arguments, so a failure inside the loop names the line that
 * caused it. The remaining tests cover help, the argc/argv form and the layout of the help text.
 */
#include "app/command_line.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace app {

// Readable failures: gtest would otherwise dump the struct as bytes.
void PrintTo(const Options& o, std::ostream* out) {
    *out << "{headless=" << o.headless
         << " autoplay=" << (o.autoplay ? std::to_string(static_cast<int>(*o.autoplay)) : "-")
         << " levels=" << (o.levels ? std::to_string(*o.levels) : "-")
         << " seconds=" << (o.seconds ? std::to_string(*o.seconds) : "-")
         << " seed=" << (o.seed ? std::to_string(*o.seed) : "-")
         << " dataDir=" << o.dataDir.value_or("-") << " content=" << o.contentDir.value_or("-")
         << " screen=" << o.screen.width << "x" << o.screen.height
         << " input=" << o.inputFile.value_or("-") << " events=" << o.eventsFile.value_or("-")
         << " showFps=" << o.showFps << " showSettings=" << o.showSettings
         << " showPause=" << o.showPause << " screenshots=[";
    // Each request is printed as file@seconds, the form in which the flag takes it.
    for (const ScreenshotRequest& shot : o.screenshots) {
        *out << shot.file << "@" << shot.seconds << " ";
    }
    *out << "]}";
}

namespace {

using Args = std::vector<std::string>;

// The brackets make empty arguments and inner spaces visible in a failure: "--levels" and " 3"
// print as "[--levels] [ 3] ".
std::string joined(const Args& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += "[" + arg + "] ";
    }
    return text;
}

// Starts from default Options and applies one change, so a case names just the fields its flags
// touch and expects the defaults in the rest.
Options with(const std::function<void(Options&)>& change) {
    Options options;
    change(options);
    return options;
}

TEST(CommandLineTest, AcceptsGoodLines) {
    struct Case {
        Args args;
        Options expected;
    };
    // Values come either as the next argument or after '='. Only the first '=' splits, so
    // "--data-dir=a=b" names the folder "a=b". A folder may begin with a single dash, as "-odd"
    // does. The seeds go past 32 bits and up to the largest 64-bit value, to catch a narrower
    // conversion.
    const Case cases[] = {
        {{}, Options{}},
        {{"--headless"}, with([](Options& o) { o.headless = true; })},
        {{"--autoplay"}, with([](Options& o) { o.autoplay = AutoplayPolicy::Better; })},
        {{"--autoplay=worse"}, with([](Options& o) { o.autoplay = AutoplayPolicy::Worse; })},
        {{"--autoplay", "random"}, with([](Options& o) { o.autoplay = AutoplayPolicy::Random; })},
        {{"--autoplay=person"}, with([](Options& o) { o.autoplay = AutoplayPolicy::Person; })},
        {{"--autoplay", "person"}, with([](Options& o) { o.autoplay = AutoplayPolicy::Person; })},
        {{"--autoplay", "--headless"}, with([](Options& o) {
             // The policy after --autoplay is optional: "--headless" is not a policy name, so it
             // is read as a flag of its own and the policy stays Better.
             o.autoplay = AutoplayPolicy::Better;
             o.headless = true;
         })},
        {{"--levels", "3"}, with([](Options& o) { o.levels = 3; })},
        {{"--levels=1"}, with([](Options& o) { o.levels = 1; })},
        {{"--seconds", "0"}, with([](Options& o) { o.seconds = 0.0; })},
        {{"--seconds=2.5"}, with([](Options& o) { o.seconds = 2.5; })},
        {{"--seconds", "1e2"}, with([](Options& o) { o.seconds = 100.0; })},
        {{"--seed", "0"}, with([](Options& o) { o.seed = 0; })},
        {{"--seed", "4294967296"}, with([](Options& o) { o.seed = 4294967296ULL; })},
        {{"--seed=18446744073709551615"}, with([](Options& o) { o.seed = UINT64_MAX; })},
        {{"--data-dir", "/tmp/d"}, with([](Options& o) { o.dataDir = "/tmp/d"; })},
        {{"--data-dir", "-odd"}, with([](Options& o) { o.dataDir = "-odd"; })},
        {{"--data-dir=a=b"}, with([](Options& o) { o.dataDir = "a=b"; })},
        {{"--content", "content"}, with([](Options& o) { o.contentDir = "content"; })},
        {{"--screen", "720x1280"}, with([](Options& o) {
             // Besides the size itself, screenGiven records that the flag was on the line.
             o.screen = {720, 1280};
             o.screenGiven = true;
         })},
        {{"--screen=1x1"}, with([](Options& o) {
             // The smallest size accepted; a side of 0 is in the table of refused lines.
             o.screen = {1, 1};
             o.screenGiven = true;
         })},
        {{"--screen", "16384X16384"}, with([](Options& o) {
             // The largest size accepted, with 16385 refused below; the separator may also be a
             // capital X.
             o.screen = {16384, 16384};
             o.screenGiven = true;
         })},
        {{"--input", "fingers.jsonl"}, with([](Options& o) { o.inputFile = "fingers.jsonl"; })},
        {{"--events=ev.jsonl"}, with([](Options& o) { o.eventsFile = "ev.jsonl"; })},
        {{"--show-fps"}, with([](Options& o) { o.showFps = true; })},
        {{"--show-settings"}, with([](Options& o) { o.showSettings = true; })},
        {{"--show-pause", "--show-settings"}, with([](Options& o) {
             o.showPause = true;
             o.showSettings = true;
         })},
        {{"--show-fps", "--show-fps", "--seconds", "3"}, with([](Options& o) {
             // Repeating a flag that takes no value is harmless.
             o.showFps = true;
             o.seconds = 3.0;
         })},
        {{"--screenshot", "a.png@1.5"}, with([](Options& o) {
             o.screenshots = {{"a.png", 1.5}};
         })},
        {{"--screenshot", "a@b.png@2", "--screenshot=c.png@0"}, with([](Options& o) {
             // The last '@' separates file from time, so the file name may hold one itself. Unlike
             // other repeated flags, a second --screenshot adds a request instead of replacing the
             // first, and the order of the line is kept.
             o.screenshots = {{"a@b.png", 2.0}, {"c.png", 0.0}};
         })},
        // Wrapper scripts put their defaults first and let the user's flags win.
        {{"--seed", "1", "--content", "content", "--seed", "2", "--content=other"},
         with([](Options& o) {
             // The last value wins whichever way it is written: "--seed 2" replaces "--seed 1",
             // and "--content=other" replaces the two-argument form.
             o.seed = 2;
             o.contentDir = "other";
         })},
        {{"--headless", "--autoplay", "--seconds", "20", "--autoplay=worse"}, with([](Options& o) {
             // The later policy replaces the Better set by the bare flag, even with other flags
             // between the two.
             o.headless = true;
             o.autoplay = AutoplayPolicy::Worse;
             o.seconds = 20.0;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const ParseResult result = parseCommandLine(c.args);
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_FALSE(result.help);
        EXPECT_EQ(result.options, c.expected);
    }
}

TEST(CommandLineTest, RejectsBadLinesWithOneLineNamingTheProblem) {
    struct Case {
        Args args;
        // Part of the expected message, found anywhere in it, so a case can check the whole
        // wording or just the value quoted back.
        std::string fragment;
    };
    // A value starting with "--" is not taken for a number, so "--levels --headless" reports
    // nothing given, while "--levels -2" quotes the "-2". An unknown flag is named without its
    // value, as "--bogus=3" shows. "--autoplay best" complains of a stray argument because the
    // policy is optional there, but "--autoplay=best" complains of the policy.
    // 18446744073709551616 is one more than the largest seed accepted.
    const Case cases[] = {
        {{"--screen", "12"}, "--screen wants WIDTHxHEIGHT, got '12'"},
        {{"--screen", "x"}, "--screen wants WIDTHxHEIGHT, got 'x'"},
        {{"--screen", "100x"}, "--screen wants WIDTHxHEIGHT, got '100x'"},
        {{"--screen", "10x10x10"}, "--screen wants WIDTHxHEIGHT, got '10x10x10'"},
        {{"--screen", "100x-1"}, "--screen wants WIDTHxHEIGHT"},
        {{"--screen", "0x100"}, "--screen wants WIDTHxHEIGHT with sides from 1"},
        {{"--screen", "16385x10"}, "--screen wants WIDTHxHEIGHT with sides from 1"},
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--bogus=3"}, "unknown flag '--bogus'"},
        {{"play"}, "unexpected argument 'play'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"--autoplay", "best"}, "unexpected argument 'best'"},
        {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
        {{"--show-fps=1"}, "--show-fps takes no value, got '1'"},
        {{"--show-pause=yes"}, "--show-pause takes no value, got 'yes'"},
        {{"--show-fps", "60"}, "unexpected argument '60'"},
        {{"--autoplay=best"}, "--autoplay wants better, worse, random or person, got 'best'"},
        {{"--autoplay="}, "--autoplay wants better, worse, random or person, got ''"},
        {{"--levels"}, "--levels wants a whole number of at least 1, got nothing"},
        {{"--levels", "--headless"}, "--levels wants a whole number of at least 1, got nothing"},
        {{"--levels", "0"}, "--levels wants a whole number of at least 1, got '0'"},
        {{"--levels", "-2"}, "got '-2'"},
        {{"--levels", "2.5"}, "got '2.5'"},
        {{"--levels", "3x"}, "got '3x'"},
        {{"--levels", " 3"}, "got ' 3'"},
        {{"--levels", "99999999999"}, "got '99999999999'"},
        {{"--seconds", "-1"}, "--seconds wants a number of seconds from 0 to 1e9, got '-1'"},
        {{"--seconds", "1e18"}, "--seconds wants a number of seconds from 0 to 1e9, got '1e18'"},
        {{"--seconds", "nan"}, "--seconds wants"},
        {{"--seconds", "inf"}, "--seconds wants"},
        {{"--seconds", "1e999"}, "--seconds wants"},
        {{"--seconds", "soon"}, "--seconds wants"},
        {{"--seconds="}, "--seconds wants a number of seconds from 0 to 1e9, got ''"},
        {{"--seed", "-1"}, "--seed wants a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "--seed wants"},
        {{"--seed", "0x10"}, "--seed wants"},
        {{"--data-dir"}, "--data-dir wants a folder, got nothing"},
        {{"--data-dir="}, "--data-dir wants a folder, got ''"},
        {{"--content"}, "--content wants a folder"},
        {{"--input="}, "--input wants a file"},
        {{"--events"}, "--events wants a file"},
        {{"--screenshot", "a.png"}, "--screenshot wants FILE@SECONDS"},
        {{"--screenshot", "@1"}, "--screenshot wants FILE@SECONDS"},
        {{"--screenshot", "a.png@"}, "--screenshot wants FILE@SECONDS"},
        {{"--screenshot", "a.png@-1"}, "--screenshot wants FILE@SECONDS"},
        {{"--screenshot", "a.png@1e18"}, "--screenshot wants FILE@SECONDS"},
        {{"--screenshot"}, "--screenshot wants FILE@SECONDS, got nothing"},
        {{"--levels", "2", "--bogus"}, "unknown flag '--bogus'"},
        {{"--levels", "1\n2"}, "--levels wants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const ParseResult result = parseCommandLine(c.args);
        // Stops at the first line wrongly accepted, since the checks below read its error text.
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.help);
        // The message must begin with the program's name, not just contain it.
        EXPECT_EQ(result.error.rfind("hammer-run: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
        // Matters most for the "1\n2" case, whose value holds a newline that must not reach the
        // message as it is.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

// Help counts as success even beside arguments that would be refused alone, whether the bad one is
// a value ("--levels 0") or a flag ("--bogus").
TEST(CommandLineTest, HelpWinsWhereverItIs) {
    for (const Args& args :
         {Args{"--help"}, Args{"-h"}, Args{"--levels", "0", "--help"}, Args{"--bogus", "-h"}}) {
        SCOPED_TRACE(joined(args));
        const ParseResult result = parseCommandLine(args);
        EXPECT_TRUE(result.help);
        EXPECT_TRUE(result.ok()) << result.error;
    }
}

TEST(CommandLineTest, MainArgumentsSkipTheProgramName) {
    // Writable arrays, because argv holds pointers to non-const char and a string literal does not
    // convert to that.
    char program[] = "hammer-run";
    char flag[] = "--levels";
    char value[] = "2";
    // Laid out as main receives it, with a null pointer after the last argument; the count of 3
    // passed below leaves that one out.
    char* argv[] = {program, flag, value, nullptr};
    const ParseResult result = parseCommandLine(3, argv);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.levels, 2);
}

TEST(CommandLineTest, HelpHasOneLinePerFlag) {
    // A new flag needs an entry here as well as its help line, or the line count below no longer
    // agrees.
    const std::vector<std::string> flags = {
        "--headless", "--autoplay",   "--levels",   "--screen",        "--seconds",
        "--seed",     "--data-dir",   "--content",  "--input",         "--events",
        "--help",     "--screenshot", "--show-fps", "--show-settings", "--show-pause",
    };
    std::vector<std::string> lines;
    std::istringstream in(helpText());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Taking the first line of an empty list would be undefined, so the test stops here if there
    // is no help text.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Usage: hammer-run", 0), 0u) << lines.front();
    // The extra line is the usage line: 15 flags make 16 lines, which leaves no room for blank
    // lines or descriptions that wrap.
    EXPECT_EQ(lines.size(), flags.size() + 1);
    for (const std::string& flag : flags) {
        int mentions = 0;
        for (const std::string& line : lines) {
            const std::string lead = "  " + flag;
            // The character after the name must end it, otherwise the "--screenshot" line would
            // also count for "--screen". A space, an opening bracket or a comma may follow the
            // name.
            if (line.rfind(lead, 0) == 0 && line.size() > lead.size() &&
                (line[lead.size()] == ' ' || line[lead.size()] == '[' ||
                 line[lead.size()] == ',')) {
                ++mentions;
            }
        }
        // Zero means the flag has no help line and two means it is listed twice; the whole text is
        // printed to show which.
        EXPECT_EQ(mentions, 1) << flag << "\n" << helpText();
    }
}

}  // namespace
}  // namespace app
