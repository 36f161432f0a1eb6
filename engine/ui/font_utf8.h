#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Drawn in place of bytes that are not UTF-8.
constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Decodes the code point that starts at `text[pos]` and moves `pos` past it. Malformed input
/// (a stray continuation byte, a cut-off or overlong sequence, a surrogate, a value past
/// U+10FFFF) gives U+FFFD and skips only the bytes that could have begun a valid sequence, so
/// the next character is never swallowed. `pos` must be below text.size().
char32_t decodeUtf8At(std::string_view text, std::size_t& pos);

/// Every code point of `text`, malformed parts replaced as decodeUtf8At does.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
