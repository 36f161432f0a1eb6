/*
 * Reads and writes recorded input as lines of JSON. readInputFile loads the text, parseInputFile
 * splits it and checks that the frames increase, and parseInputLine turns each line that is not
 * blank into an InputFrame. LineReader carries the file name and line number through the field
 * checks, so a bad value ends in an InputFileError that names its place. formatInputLine goes the
 * other way.
 */
#include "engine/input/input_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/json_excerpt.h"
#include "engine/assets/json_reader.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Held as a double, so a JSON number can be compared with it before it is narrowed to float.
constexpr double kFloatMax = std::numeric_limits<float>::max();

// Unsigned values are compared as unsigned: read as a signed 64-bit number, 18446744073709551615
// would turn into -1 and pass. A number written with a fraction, such as 1.0, is refused.
bool fitsInt(const Json& value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    }
    return false;
}

// A coordinate the reader refuses (beyond a float, or not a number) is written as the nearest
// one it takes, so a recording can always be played back.
float writableCoordinate(float v) {
    // Handled before the clamp, which would hand NaN back unchanged because comparisons with it
    // are false.
    if (std::isnan(v))
        return 0.0f;
    return std::clamp(v, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

// Checks the parts of one line. It keeps a reference to the file name, so the caller's string must
// outlive it.
class LineReader {
  public:
    LineReader(const std::string& file, int line) : file_(file), line_(line) {}

    // Does not return, so code after a failed check can rely on the check having passed.
    [[noreturn]] void fail(const std::string& detail) const {
        throw InputFileError(file_, line_, detail);
    }

    // Refuses unknown keys instead of skipping them, so a misspelt "key" for "keys" is reported
    // and does not silently lose input.
    void checkKeys(const Json& object, std::initializer_list<std::string_view> known,
                   const std::string& where) const {
        for (const auto& [key, value] : object.items()) {
            bool ok = false;
            for (std::string_view k : known)
                ok = ok || k == key;
            if (!ok)
                fail("unknown key " + jsonQuoted(key) + where);
        }
    }

    // A missing field gives an empty list. Order and duplicates are kept as written.
    std::vector<Key> keys(const Json& object, const char* field) const {
        std::vector<Key> out;
        if (!object.contains(field))
            return out;
        const Json& list = object.at(field);
        if (!list.is_array())
            fail(std::string("\"") + field + "\" must be an array of key names");
        for (const Json& k : list) {
            if (!k.is_string())
                fail(std::string("\"") + field + "\" must be an array of key names, got " +
                     jsonExcerpt(k));
            const std::string& name = k.get_ref<const std::string&>();
            const auto key = keyFromName(name);
            // The name of Key::None is refused too, as pushKey would drop that key.
            if (!key || *key == Key::None)
                fail("unknown key name " + jsonQuoted(name) + " in \"" + field + "\"");
            out.push_back(*key);
        }
        return out;
    }

    // `index` counts from 0 and serves only to name the finger in error messages.
    FingerSample finger(const Json& f, std::size_t index) const {
        const std::string where = " in fingers[" + std::to_string(index) + "]";
        if (!f.is_object())
            fail("each finger must be an object" + where);
        checkKeys(f, {"id", "x", "y", "down"}, where);
        FingerSample s;
        // The range is checked before get<int>, which would narrow a larger number without
        // complaint.
        if (!f.contains("id") || !fitsInt(f.at("id")))
            fail("\"id\" must be a whole number from -2147483648 to 2147483647" + where);
        s.id = f.at("id").get<int>();
        for (const char* axis : {"x", "y"}) {
            if (!f.contains(axis) || !f.at(axis).is_number())
                fail(std::string("\"") + axis + "\" must be a number" + where);
            // Past a float it would be read as infinity, which cannot be written back.
            if (!(std::abs(f.at(axis).get<double>()) <= kFloatMax))
                fail(std::string("\"") + axis + "\" must be a finite number within ±3.4e38" +
                     where);
        }
        // Both axes have passed the range check, so the narrowing cannot give infinity.
        s.position = {static_cast<float>(f.at("x").get<double>()),
                      static_cast<float>(f.at("y").get<double>())};
        // Without "down" the sample keeps the default of FingerSample.
        if (f.contains("down")) {
            if (!f.at("down").is_boolean())
                fail("\"down\" must be true or false" + where);
            s.down = f.at("down").get<bool>();
        }
        return s;
    }

  private:
    const std::string& file_;
    int line_;
};

}  // namespace

// A line of 0 leaves the number out: "run.txt: ..." instead of "run.txt:7: ...". The base class is
// initialised before the members, so `file` is still intact when the message is built and is moved
// from only afterwards.
InputFileError::InputFileError(std::string file, int line, const std::string& detail)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         detail),
      file_(std::move(file)),
      line_(line) {}

InputFrame parseInputLine(std::string_view text, const std::string& file, int line) {
    const LineReader reader(file, line);
    Json json;
    try {
        // Parser errors are rethrown as InputFileError, so callers have one type to catch, with
        // the column kept in the message.
        json = parseJson<Json>(text);
    } catch (const JsonParseError& e) {
        reader.fail("not JSON: column " + std::to_string(e.column()) + ": " + e.reason());
    }
    if (!json.is_object())
        reader.fail("expected one JSON object per line");
    reader.checkKeys(json, {"frame", "fingers", "keys", "keysUp"}, "");
    InputFrame frame;
    // Accepts 1 up to the largest signed 64-bit value, so the conversion to std::int64_t below
    // cannot wrap to a negative frame.
    const auto validFrame = [](const Json& value) {
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() >= 1 &&
                   value.get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return value.is_number_integer() && value.get<std::int64_t>() >= 1;
    };
    if (!json.contains("frame") || !validFrame(json.at("frame")))
        reader.fail("\"frame\" must be a whole number from 1 up");
    frame.frame = json.at("frame").get<std::int64_t>();
    if (json.contains("fingers")) {
        const Json& fingers = json.at("fingers");
        if (!fingers.is_array())
            reader.fail("\"fingers\" must be an array");
        for (std::size_t i = 0; i < fingers.size(); ++i)
            frame.fingers.push_back(reader.finger(fingers[i], i));
    }
    frame.keysDown = reader.keys(json, "keys");
    frame.keysUp = reader.keys(json, "keysUp");
    return frame;
}

std::vector<InputFrame> parseInputFile(std::string_view text, const std::string& file) {
    std::vector<InputFrame> frames;
    int lineNumber = 0;
    std::size_t pos = 0;
    // A last line without a newline is read as well: in "ab\ncd" the second search finds nothing,
    // `end` becomes 5, and `pos` becomes 6, which ends the loop. Text ending in a newline yields
    // one more, empty line, which is skipped.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before the blank test, so the numbers in errors match the lines of the file.
        ++lineNumber;
        // A carriage return counts as blank, so empty lines with Windows line ends are skipped
        // too.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        InputFrame frame = parseInputLine(line, file, lineNumber);
        // Equal numbers fail as well: all the input of a frame has to be on one line.
        if (!frames.empty() && frame.frame <= frames.back().frame)
            throw InputFileError(file, lineNumber,
                                 "frame " + std::to_string(frame.frame) + " comes after frame " +
                                     std::to_string(frames.back().frame) +
                                     "; frames must increase");
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<InputFrame> readInputFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw InputFileError(file.string(), 0, "cannot open the input file");
    std::ostringstream text;
    // An empty file is no error; it gives an empty list of frames.
    text << in.rdbuf();
    return parseInputFile(text.str(), file.string());
}

// Empty lists are left out, as the reader takes a missing field for an empty one. The ordered JSON
// type keeps the fields in the order they are set here, "frame" first.
std::string formatInputLine(const InputFrame& frame) {
    Json json;
    json["frame"] = frame.frame;
    if (!frame.fingers.empty()) {
        Json fingers = Json::array();
        for (const FingerSample& s : frame.fingers) {
            Json f;
            f["id"] = s.id;
            f["x"] = writableCoordinate(s.position.x);
            f["y"] = writableCoordinate(s.position.y);
            f["down"] = s.down;
            fingers.push_back(std::move(f));
        }
        json["fingers"] = std::move(fingers);
    }
    const auto names = [](const std::vector<Key>& keys) {
        Json list = Json::array();
        for (Key k : keys)
            list.push_back(std::string(keyName(k)));
        return list;
    };
    if (!frame.keysDown.empty())
        json["keys"] = names(frame.keysDown);
    if (!frame.keysUp.empty())
        json["keysUp"] = names(frame.keysUp);
    return json.dump();
}

}  // namespace engine
