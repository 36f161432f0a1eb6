#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// `value` as compact JSON for a message: strings escaped (so always one line), at most
/// `maxChars` bytes; a longer rendering is cut, on a UTF-8 boundary, and ends in "...". The
/// cost is bounded by `maxChars`, not by the size or depth of the value.
template <class Json>
std::string jsonExcerpt(const Json& value, std::size_t maxChars = 40);

extern template std::string jsonExcerpt<nlohmann::json>(const nlohmann::json&, std::size_t);
extern template std::string jsonExcerpt<nlohmann::ordered_json>(const nlohmann::ordered_json&,
                                                                std::size_t);

/// `text` as a JSON string literal ("a\nb" with its quotes), cut like jsonExcerpt. Bytes that
/// are not UTF-8 show as U+FFFD.
std::string jsonQuoted(std::string_view text, std::size_t maxChars = 60);

}  // namespace engine
