#include "engine/input/input_file.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

class LineReader {
  public:
    LineReader(const std::string& file, int line) : file_(file), line_(line) {}

    [[noreturn]] void fail(const std::string& detail) const {
        throw InputFileError(file_, line_, detail);
    }

    void checkKeys(const Json& object, std::initializer_list<std::string_view> known,
                   const std::string& where) const {
        for (const auto& [key, value] : object.items()) {
            bool ok = false;
            for (std::string_view k : known)
                ok = ok || k == key;
            if (!ok)
                fail("unknown key \"" + key + "\"" + where);
        }
    }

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
                     k.dump());
            const auto key = keyFromName(k.get<std::string>());
            if (!key || *key == Key::None)
                fail("unknown key name " + k.dump() + " in \"" + field + "\"");
            out.push_back(*key);
        }
        return out;
    }

    FingerSample finger(const Json& f, std::size_t index) const {
        const std::string where = " in fingers[" + std::to_string(index) + "]";
        if (!f.is_object())
            fail("each finger must be an object" + where);
        checkKeys(f, {"id", "x", "y", "down"}, where);
        FingerSample s;
        if (!f.contains("id") || !f.at("id").is_number_integer())
            fail("\"id\" must be a whole number" + where);
        s.id = f.at("id").get<int>();
        for (const char* axis : {"x", "y"}) {
            if (!f.contains(axis) || !f.at(axis).is_number())
                fail(std::string("\"") + axis + "\" must be a number" + where);
        }
        s.position = {f.at("x").get<float>(), f.at("y").get<float>()};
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

InputFileError::InputFileError(std::string file, int line, const std::string& detail)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         detail),
      file_(std::move(file)),
      line_(line) {}

InputFrame parseInputLine(std::string_view text, const std::string& file, int line) {
    const LineReader reader(file, line);
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        reader.fail(std::string("not JSON: ") + e.what());
    }
    if (!json.is_object())
        reader.fail("expected one JSON object per line");
    reader.checkKeys(json, {"frame", "fingers", "keys", "keysUp"}, "");
    InputFrame frame;
    if (!json.contains("frame") || !json.at("frame").is_number_integer() ||
        json.at("frame").get<std::int64_t>() < 1)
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
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        InputFrame frame = parseInputLine(line, file, lineNumber);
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
    text << in.rdbuf();
    return parseInputFile(text.str(), file.string());
}

std::string formatInputLine(const InputFrame& frame) {
    Json json;
    json["frame"] = frame.frame;
    if (!frame.fingers.empty()) {
        Json fingers = Json::array();
        for (const FingerSample& s : frame.fingers) {
            Json f;
            f["id"] = s.id;
            f["x"] = s.position.x;
            f["y"] = s.position.y;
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
