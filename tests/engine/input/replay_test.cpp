/*
 * Checks that input can be written to a file, one JSON object per line and frame, and played back
 * with the same effect. One test records a scripted session, replays it into a new engine and
 * compares what the game could see in both. Others take single lines through formatting and
 * parsing, extreme numbers included, or feed the reader files it must refuse. Reading happens when
 * the replay is constructed, and a bad file is reported by an exception with its name and line;
 * the recorder reports trouble through ok() and error() instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/json_reader.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_file.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_replay.h"
#include "engine/input/scripted_input_source.h"

using ::testing::HasSubstr;

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path tempFile(const std::string& name) {
    // The process id keeps parallel test runs apart.
    return std::filesystem::temp_directory_path() /
           ("hr_input_" + std::to_string(::getpid()) + "_" + name);
}

// Binary mode keeps line ends as given. The stream is a temporary, so the file is closed and
// complete when the function returns.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// Everything the game can see of input, frame by frame: each finger event in full, and the
/// state of a few keys.
std::vector<std::string> observe(Engine& engine, int frames) {
    Input& input = Input::of(engine);
    std::vector<std::string> out;
    // Makes a handler for one kind of event. The inner lambda holds kind by value, because the
    // parameter is gone once the outer one returns, and refers to out and engine, which outlive
    // the subscriptions below.
    const auto finger = [&](const char* kind) {
        return [&out, &engine, kind](const Finger& f) {
            std::ostringstream s;
            s << engine.time().frameCount() << ' ' << kind << " id=" << f.id
              << " pos=" << f.position.x << ',' << f.position.y << " start=" << f.startPosition.x
              << ',' << f.startPosition.y << " delta=" << f.delta.x << ',' << f.delta.y
              << " px=" << f.screenPosition.x << ',' << f.screenPosition.y << " age=" << f.age;
            out.push_back(s.str());
        };
    };
    Subscription d = input.onFingerDown.subscribe(finger("down"));
    Subscription u = input.onFingerUpdate.subscribe(finger("update"));
    Subscription p = input.onFingerUp.subscribe(finger("up"));
    for (int i = 0; i < frames; ++i) {
        engine.tick(kFrame);
        // A key that is neither down, held nor up adds no line. A press in frame 4 reads "4 key A
        // down held".
        for (Key k : {Key::A, Key::Space, Key::Left}) {
            if (input.getKeyDown(k) || input.getKey(k) || input.getKeyUp(k))
                out.push_back(std::to_string(engine.time().frameCount()) + " key " +
                              std::string(keyName(k)) + (input.getKeyDown(k) ? " down" : "") +
                              (input.getKey(k) ? " held" : "") + (input.getKeyUp(k) ? " up" : ""));
        }
    }
    return out;
}

TEST(InputReplayTest, RecordingPlayedBackGivesTheSameEventsFrameForFrame) {
    const auto file = tempFile("record.jsonl");
    std::vector<std::string> recorded;
    {
        // The block destroys the recorder and its engine before the file is read back below.
        Engine engine;
        Input& input = Input::of(engine);
        auto& script = input.addSource(std::make_unique<ScriptedInputSource>());
        // The fractional coordinates check that floats survive the trip through text. The last
        // scripted step is the key release in frame 15, well inside the 20 frames observed.
        script.drag(3, 0, {540.25f, 300}, {700.5f, 312.125f}, 7);
        script.fingerDown(5, 1, {10, 20}).moveFinger(6, 1, {0.1f, 1919.9f}, 2).fingerUp(12, 1);
        script.tapKey(4, Key::A).keyDown(8, Key::Space).keyUp(15, Key::Space);
        // The recorder has to exist before the first tick, or the early frames would be missing
        // from the file.
        InputRecorder recorder(input, file);
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        // A touch that starts, moves and ends between two frames.
        input.pushFinger(9, {1, 1}, true);
        // The finger's start position and movement appear in the observed lines, so the replay
        // matches only if the file keeps the earlier samples of this touch and not just where it
        // ended.
        input.pushFinger(9, {2, 3}, true);
        input.pushFinger(9, {4, 4}, false);
        recorded = observe(engine, 20);
        EXPECT_GT(recorder.linesWritten(), 0);
    }
    ASSERT_FALSE(recorded.empty());

    // A new engine counts frames from the start again, so the frame numbers in both lists can
    // match.
    Engine engine;
    auto& replay = Input::of(engine).addSource(std::make_unique<InputReplay>(file));
    EXPECT_EQ(observe(engine, 20), recorded);
    EXPECT_TRUE(replay.finished());
    std::filesystem::remove(file);
}

TEST(InputReplayTest, HandWrittenFileInTheDocumentedFormat) {
    const auto file = tempFile("hand.jsonl");
    // Frame 3 has no line, so the finger simply stays where it was. The line for frame 4 leaves
    // out "down", and the finger moves on still touching. The empty line is skipped.
    writeFile(file,
              "{\"frame\": 2, \"fingers\": [{\"id\": 0, \"x\": 540, \"y\": 300, \"down\": true}],"
              " \"keys\": [\"A\"]}\n"
              "\n"
              "{\"frame\": 4, \"fingers\": [{\"id\": 0, \"x\": 640, \"y\": 300}]}\n"
              "{\"frame\": 5, \"fingers\": [{\"id\": 0, \"x\": 640, \"y\": 300, \"down\": false}],"
              " \"keysUp\": [\"A\"]}\n");
    Engine engine;
    Input& input = Input::of(engine);
    input.addSource(std::make_unique<InputReplay>(file));
    std::vector<float> deltas;
    int downs = 0, ups = 0;
    Subscription d = input.onFingerDown.subscribe([&](const Finger&) { ++downs; });
    Subscription u =
        input.onFingerUpdate.subscribe([&](const Finger& f) { deltas.push_back(f.delta.x); });
    Subscription p = input.onFingerUp.subscribe([&](const Finger&) { ++ups; });
    std::vector<bool> aDown;
    for (int i = 0; i < 6; ++i) {
        engine.tick(kFrame);
        aDown.push_back(input.getKeyDown(Key::A));
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // The touch itself moves nothing, frame 3 holds still, and frame 4 moves by 640 - 540 = 100.
    // Frame 5 lifts the finger and brings no update.
    EXPECT_EQ(deltas, (std::vector<float>{0, 0, 100}));  // frames 2, 3, 4
    // Entry i belongs to frame i + 1, so the press in frame 2 is the second entry.
    EXPECT_EQ(aDown, (std::vector<bool>{false, true, false, false, false, false}));
    std::filesystem::remove(file);
}

TEST(InputReplayTest, LinesRoundTripThroughTheirText) {
    InputFrame frame;
    frame.frame = 42;
    frame.fingers = {{0, {0.1f, 1919.75f}, true}, {3, {-5, 7}, false}};
    frame.keysDown = {Key::A, Key::Num1};
    frame.keysUp = {Key::Escape};
    EXPECT_EQ(parseInputLine(formatInputLine(frame), "x", 1), frame);
    // A frame without fingers or pressed keys must come back with those lists empty.
    InputFrame keysOnly;
    keysOnly.frame = 1;
    keysOnly.keysUp = {Key::Space};
    EXPECT_EQ(parseInputLine(formatInputLine(keysOnly), "x", 1), keysOnly);
}

TEST(InputReplayTest, EdgeValuesRoundTripThroughTheirText) {
    constexpr float kMax = std::numeric_limits<float>::max();
    InputFrame frame;
    // This is 9223372036854775807, which a double cannot hold exactly, so the number has to be
    // read as an integer.
    frame.frame = std::numeric_limits<std::int64_t>::max();
    // Covers the largest, the smallest normal and the smallest subnormal float, negative zero, and
    // 16777216, which is 2^24, where floats stop holding every whole number. Each value goes in as
    // x and negated as y. Id 0 repeats, since one line may hold several samples of a finger.
    for (const float v :
         {kMax, -kMax, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
          -0.0f, 0.1f, 1919.75f, 16777216.0f, 3.3999999e38f})
        frame.fingers.push_back({0, {v, -v}, true});
    frame.fingers.push_back({std::numeric_limits<int>::min(), {1, 2}, false});
    frame.fingers.push_back({std::numeric_limits<int>::max(), {3, 4}, true});
    const std::string line = formatInputLine(frame);
    const InputFrame back = parseInputLine(line, "x", 1);
    EXPECT_EQ(back, frame) << line;
    // -0 == 0, so the sign is checked on its own.
    EXPECT_TRUE(std::signbit(back.fingers[4].position.x)) << line;
    // Writing the parsed frame again must give the same text, which also shows up differences that
    // == lets pass, such as a lost sign of zero.
    EXPECT_EQ(formatInputLine(back), line);
}

TEST(InputReplayTest, CoordinatesNoLineCanHoldAreWrittenAsTheNearestItCan) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    InputFrame frame;
    frame.frame = 1;
    // JSON has no way to write infinity or NaN. Infinities become the largest float with the same
    // sign and NaN becomes 0, while the ordinary 5 next to it is left alone.
    frame.fingers = {{0, {kInf, -kInf}, true}, {1, {std::nanf(""), 5}, true}};
    // The result is compared with a frame of its own, because NaN is not equal to itself and the
    // input could not match.
    InputFrame expected = frame;
    expected.fingers = {{0, {kMax, -kMax}, true}, {1, {0, 5}, true}};
    const InputFrame back = parseInputLine(formatInputLine(frame), "x", 1);
    EXPECT_EQ(back, expected) << formatInputLine(frame);
}

TEST(InputReplayTest, BadFilesAreErrorsNamingTheFileAndLine) {
    const std::string good = "{\"frame\": 1}\n";
    // Takes the coordinates as text, so numbers that no C++ float can hold can be written. The
    // columns expected below count from 1 and point at the number's first character: x starts at
    // column 41 and, after a one-digit x, y starts at 49.
    const auto finger = [](const std::string& x, const std::string& y) {
        return "{\"frame\": 2, \"fingers\": [{\"id\": 0, \"x\": " + x + ", \"y\": " + y + "}]}\n";
    };
    // The file's text, the line the error must name, and a part of its message.
    struct Case {
        std::string text;
        int line;
        std::string detail;
    };
    // Several numbers are just past a limit: 2147483648 is one more than the largest int, and
    // 9223372036854775808 one more than the largest 64-bit signed integer. 1e39 fits a double but
    // not a float. In the deep case the object is level 1 and the array's first bracket, at column
    // 25, is level 2, so level 513 opens at column 25 + 511 = 536. The next case uses
    // kJsonMaxDepth - 2 extra brackets, as the object and the "fingers" array take the other two
    // levels.
    const std::vector<Case> cases = {
        {good + "{\"frame\": 3, \"fingers\": [}\n", 2, "not JSON"},
        {good + "[1, 2]\n", 2, "one JSON object per line"},
        {good + "{\"fingers\": []}\n", 2, "\"frame\""},
        {good + "{\"frame\": 0}\n", 2, "\"frame\""},
        {good + "{\"frame\": 2.5}\n", 2, "\"frame\""},
        {good + "{\"frame\": 2, \"touches\": []}\n", 2, "unknown key \"touches\""},
        {good + "{\"frame\": 2, \"fingers\": {}}\n", 2, "\"fingers\" must be an array"},
        {good + "{\"frame\": 2, \"fingers\": [{\"id\": 0, \"y\": 1}]}\n", 2, "\"x\""},
        {good + "{\"frame\": 2, \"fingers\": [{\"id\": 0, \"x\": 1, \"y\": 1, \"down\": 1}]}\n", 2,
         "\"down\""},
        {good + "{\"frame\": 2, \"fingers\": [{\"x\": 1, \"y\": 1}]}\n", 2, "\"id\""},
        {good + "{\"frame\": 2, \"fingers\": [{\"id\": 0, \"x\": 1, \"y\": 1, \"z\": 1}]}\n", 2,
         "unknown key \"z\" in fingers[0]"},
        {good + "{\"frame\": 2, \"keys\": [\"Banana\"]}\n", 2, "unknown key name \"Banana\""},
        {good + "{\"frame\": 2, \"keysUp\": \"A\"}\n", 2, "\"keysUp\""},
        {good + "\n{\"frame\": 1}\n", 3, "frames must increase"},
        // Numbers beyond a double were nlohmann's out_of_range, which escaped the reader.
        {good + finger("1e400", "1"), 2, "not JSON: column 41: number 1e400 is out of range"},
        {good + finger("1", "-1e400"), 2, "not JSON: column 49: number -1e400 is out of range"},
        // Beyond a float: read as infinity, it would be written back as null.
        {good + finger("1e39", "1"), 2,
         "\"x\" must be a finite number within ±3.4e38 in fingers[0]"},
        {good + finger("1", "-3.5e38"), 2, "\"y\" must be a finite number"},
        {good + "{\"frame\": 2, \"fingers\": [{\"id\": 2147483648, \"x\": 1, \"y\": 1}]}\n", 2,
         "\"id\" must be a whole number from -2147483648 to 2147483647"},
        {good + "{\"frame\": 2, \"fingers\": [{\"id\": -2147483649, \"x\": 1, \"y\": 1}]}\n", 2,
         "\"id\""},
        {good +
             "{\"frame\": 2, \"fingers\": [{\"id\": 18446744073709551615, \"x\": 1, \"y\": 1}]}\n",
         2, "\"id\""},
        {good + "{\"frame\": 9223372036854775808}\n", 2, "\"frame\""},
        {good + "{\"frame\": 18446744073709551615}\n", 2, "\"frame\""},
        {good + "{\"frame\": 2, \"fingers\": " + std::string(100000, '[') +
             std::string(100000, ']') + "}\n",
         2, "not JSON: column 536: arrays and objects nested deeper than 512"},
        // As deep as a line may nest: read, then refused for what it holds.
        {good + "{\"frame\": 2, \"fingers\": [" + std::string(kJsonMaxDepth - 2, '[') +
             std::string(kJsonMaxDepth - 2, ']') + "]}\n",
         2, "each finger must be an object in fingers[0]"},
        // Keys and names are quoted as JSON strings, so a line break cannot split the message.
        {good + "{\"frame\": 2, \"a\\nb\": 0}\n", 2, "unknown key \"a\\nb\""},
        {good + "{\"frame\": 2, \"keys\": [\"A\\nB\"]}\n", 2, "unknown key name \"A\\nB\""},
    };
    // One file serves all the cases, as each write replaces what the last one left.
    const auto file = tempFile("bad.jsonl");
    for (const Case& c : cases) {
        writeFile(file, c.text);
        try {
            InputReplay replay(file);
            // Records the failure without ending the loop, so the remaining cases still run. Only
            // 100 characters are shown, because the deeply nested text has 200000 brackets.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 100);
        } catch (const InputFileError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text.substr(0, 100);
            EXPECT_THAT(e.what(), HasSubstr(file.string() + ":" + std::to_string(c.line) + ": "))
                << c.text.substr(0, 100);
            EXPECT_THAT(e.what(), HasSubstr(c.detail)) << c.text.substr(0, 100);
            // Whatever the bad line holds, the message stays on one line and adds fewer than 200
            // characters to the path, so a huge line is not quoted whole.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
            EXPECT_LT(std::string(e.what()).size(), file.string().size() + 200) << e.what();
        }
    }
    std::filesystem::remove(file);
    try {
        InputReplay replay(tempFile("missing.jsonl"));
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const InputFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing.jsonl"));
        // No line was reached in a file that is not there, so the number is 0.
        EXPECT_EQ(e.line(), 0);
    }
}

TEST(InputReplayTest, RecorderReportsAFileItCannotWrite) {
    Engine engine;
    // The directory does not exist, so the file cannot be created. The constructor does not throw;
    // the caller learns of it from ok() and error().
    InputRecorder recorder(Input::of(engine), "/nonexistent-dir/sub/rec.jsonl");
    EXPECT_FALSE(recorder.ok());
    EXPECT_THAT(recorder.error(), HasSubstr("rec.jsonl"));
    engine.tick(kFrame);  // keeps running without a recording
}

}  // namespace
}  // namespace engine
