#pragma once

// Included first in every file of the browser build: what its standard library (libc++ 13)
// lacks and the game uses, under the standard names, so the code reads the same everywhere.

#include <charconv>
#include <cstring>
#include <type_traits>
#include <version>

// By its own folder: this file is force-included into targets whose include roots do not show
// engine/core.
#include "float_chars.h"

namespace std {

#ifndef __cpp_lib_bit_cast
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
inline to_chars_result to_chars(char* first, char* last, double value) {
    return engine::compat::shortestToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return engine::compat::shortestToChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return engine::compat::shortestToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return engine::compat::shortestToChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return engine::compat::decimalFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return engine::compat::decimalFromChars(first, last, value);
}
#endif

}  // namespace std
