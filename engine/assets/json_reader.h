#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// How deeply arrays and objects may nest in any JSON the game reads. Shipped content nests
/// about 20 deep; the limit only has to keep a hostile file from exhausting the stack of the
/// code that walks the parsed value (dump, templates, comparisons all recurse).
inline constexpr int kJsonMaxDepth = 512;

struct JsonParseOptions {
    /// Allow `//` and `/* */` comments (content is written by hand; saved files are not).
    bool comments = false;
    /// Arrays and objects nested deeper than this are an error, found before they are built.
    int maxDepth = kJsonMaxDepth;
};

/// Text that is not usable JSON: a syntax error, a number beyond a double, nesting beyond the
/// limit. `what()` is "line L, column C: <reason>", always one line of bounded length.
class JsonParseError : public std::runtime_error {
  public:
    JsonParseError(std::string reason, std::size_t line, std::size_t column);

    /// What is wrong, without the location.
    const std::string& reason() const { return reason_; }
    /// 1-based, counting '\n' as the line break.
    std::size_t line() const { return line_; }
    /// 1-based, in bytes.
    std::size_t column() const { return column_; }

  private:
    std::string reason_;
    std::size_t line_;
    std::size_t column_;
};

/// Parses `text` as one JSON value (nothing but white space, or comments if allowed, after
/// it). Throws JsonParseError and nothing else from nlohmann. `Json` is nlohmann::json or
/// nlohmann::ordered_json.
template <class Json>
Json parseJson(std::string_view text, const JsonParseOptions& options = {});

extern template nlohmann::json parseJson<nlohmann::json>(std::string_view, const JsonParseOptions&);
extern template nlohmann::ordered_json parseJson<nlohmann::ordered_json>(std::string_view,
                                                                         const JsonParseOptions&);

}  // namespace engine
