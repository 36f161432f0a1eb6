#pragma once

#include <charconv>

namespace engine::compat {

/// What std::to_chars gives for a float or double with no precision in libstdc++: the shortest
/// digits that read back as the same value, laid out as `format` says (plain when `format` is
/// empty: whichever of fixed and scientific is shorter, fixed on a tie). For standard libraries
/// without floating-point to_chars (the browser build's); native builds use it only in tests.
std::to_chars_result shortestToChars(char* first, char* last, double value);
std::to_chars_result shortestToChars(char* first, char* last, double value,
                                     std::chars_format format);
std::to_chars_result shortestToChars(char* first, char* last, float value);
std::to_chars_result shortestToChars(char* first, char* last, float value,
                                     std::chars_format format);

/// What std::from_chars reads for a double or float in the general format: an optional '-', then
/// decimal digits with an optional point and exponent, or inf/infinity/nan; no leading space or
/// '+'. Out of range leaves `value` alone and says result_out_of_range.
std::from_chars_result decimalFromChars(const char* first, const char* last, double& value);
std::from_chars_result decimalFromChars(const char* first, const char* last, float& value);

}  // namespace engine::compat
