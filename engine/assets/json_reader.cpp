#include "engine/assets/json_reader.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Reasons quote the bad token; a 100 KB string that fails at its last byte must not make a
// 100 KB message.
constexpr std::size_t kTokenChars = 40;
constexpr std::size_t kReasonChars = 240;

struct Location {
    std::size_t line = 1;
    std::size_t column = 1;
};

// nlohmann reports a byte offset one past the offending byte; people want line and column.
Location locate(std::string_view text, std::size_t onePast) {
    const std::size_t end = std::min(onePast > 0 ? onePast - 1 : 0, text.size());
    Location at;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

// nlohmann already writes control characters as <U+000A>; bytes of broken UTF-8 are written as
// \xNN so the message stays printable (and valid UTF-8 wherever it is logged).
std::string shortToken(std::string_view token) {
    std::string out;
    for (const char c : token) {
        if (out.size() >= kTokenChars) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> the
// part after the location, with the quoted token shortened.
std::string syntaxReason(std::string message, const std::string& lastToken) {
    if (message.starts_with("[json.exception.")) {
        const std::size_t close = message.find("] ");
        if (close != std::string::npos)
            message.erase(0, close + 2);
    }
    if (message.starts_with("parse error")) {
        const std::size_t colon = message.find(": ");
        if (colon != std::string::npos)
            message.erase(0, colon + 2);
    }
    const std::string quoted = "last read: '" + lastToken + "'";
    if (const std::size_t at = message.find(quoted); at != std::string::npos)
        message.replace(at, quoted.size(), "last read: '" + shortToken(lastToken) + "'");
    if (message.size() > kReasonChars)
        message = message.substr(0, kReasonChars) + "...";
    return message;
}

// Where the parser stopped for depth: the first bracket past the limit. Run only after the
// parser itself refused the nesting, so the parser stays the judge and this only points at
// the place; strings and comments are skipped exactly as nlohmann's lexer skips them.
std::size_t firstTooDeepBracket(std::string_view text, const JsonParseOptions& options) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (options.comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            for (i += 2; i < text.size() && text[i] != '\n' && text[i] != '\r'; ++i) {
            }
        } else if (options.comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos)
                break;
            i = close + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > options.maxDepth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

// Builds the value as nlohmann's parse does (the last of repeated keys wins), with a depth
// limit: the parse stops at the first container past it, so no deep value is ever built
// (walking one would overflow the stack). Errors are kept with their byte offset, which
// nlohmann's exceptions for numbers beyond a double do not carry.
template <class Json>
class LimitedDomBuilder final : public nlohmann::json_sax<Json> {
  public:
    using Base = nlohmann::json_sax<Json>;
    using typename Base::binary_t;
    using typename Base::number_float_t;
    using typename Base::number_integer_t;
    using typename Base::number_unsigned_t;
    using typename Base::string_t;

    struct Error {
        std::size_t position = 0;
        std::string lastToken;
        int id = 0;
        std::string message;
    };

    explicit LimitedDomBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    bool key(string_t& name) override {
        slot_ = &(*open_.back())[std::move(name)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const typename Json::exception& error) override {
        error_ = Error{position, lastToken, error.id, error.what()};
        return false;
    }

    Json& root() { return root_; }
    bool tooDeep() const { return tooDeep_; }
    const Error& error() const { return error_; }

  private:
    // Puts a value where the parser is: the root, the next array element, or the value of the
    // key just read. Open containers are never touched while a child is open, so the pointers
    // on the stack stay valid.
    template <class V>
    Json* place(V&& value) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(value));
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.template get_ref<typename Json::array_t&>();
            items.emplace_back(std::forward<V>(value));
            return &items.back();
        }
        *slot_ = Json(std::forward<V>(value));
        return slot_;
    }

    template <class V>
    bool add(V&& value) {
        place(std::forward<V>(value));
        return true;
    }

    bool open(typename Json::value_t type) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(place(Json(type)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    int maxDepth_;
    Json root_;
    std::vector<Json*> open_;
    Json* slot_ = nullptr;
    bool tooDeep_ = false;
    Error error_;
};

}  // namespace

JsonParseError::JsonParseError(std::string reason, std::size_t line, std::size_t column)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + reason),
      reason_(std::move(reason)),
      line_(line),
      column_(column) {}

template <class Json>
Json parseJson(std::string_view text, const JsonParseOptions& options) {
    LimitedDomBuilder<Json> builder(options.maxDepth);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json,
                                 true, options.comments);
    } catch (const typename Json::exception& e) {
        // The SAX path reports its errors through parse_error; this is only a backstop so that
        // no nlohmann exception can ever leave here.
        throw JsonParseError(syntaxReason(e.what(), ""), 1, 1);
    }
    if (parsed)
        return std::move(builder.root());
    if (builder.tooDeep()) {
        const Location at = locate(text, firstTooDeepBracket(text, options) + 1);
        throw JsonParseError(
            "arrays and objects nested deeper than " + std::to_string(options.maxDepth), at.line,
            at.column);
    }
    const auto& error = builder.error();
    if (error.id == 406) {
        // A number beyond a double: the position is just past it; point at its first character.
        const std::size_t start =
            error.position >= error.lastToken.size() ? error.position - error.lastToken.size() : 0;
        const Location at = locate(text, start + 1);
        throw JsonParseError(
            "number " + shortToken(error.lastToken) + " is out of range (beyond ±1.8e308)", at.line,
            at.column);
    }
    const Location at = locate(text, error.position);
    throw JsonParseError(syntaxReason(error.message, error.lastToken), at.line, at.column);
}

template nlohmann::json parseJson<nlohmann::json>(std::string_view, const JsonParseOptions&);
template nlohmann::ordered_json parseJson<nlohmann::ordered_json>(std::string_view,
                                                                  const JsonParseOptions&);

}  // namespace engine
