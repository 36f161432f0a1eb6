#include "engine/assets/content_json.h"

#include "engine/assets/content_error.h"

namespace engine {

namespace {
// nlohmann reports a byte offset (one past the offending byte); people want line and column.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> the
// part after the location, which is the useful bit.
std::string reason(const std::string& what) {
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}
}  // namespace

ContentJson parseContentJson(std::string_view text, const std::string& file) {
    try {
        return ContentJson::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(ContentError::Kind::BadJson, file, "", "",
                           "bad JSON at " + lineAndColumn(text, e.byte) + ": " + reason(e.what()));
    }
}

std::string describeJson(const ContentJson& value) {
    switch (value.type()) {
        case ContentJson::value_t::array:
            return value.empty() ? "an empty array" : "an array of " + std::to_string(value.size());
        case ContentJson::value_t::object:
            return "an object";
        case ContentJson::value_t::null:
            return "null";
        default: {
            std::string s = value.dump();
            if (s.size() > 40)
                s = s.substr(0, 37) + "...";
            return s;
        }
    }
}

}  // namespace engine
