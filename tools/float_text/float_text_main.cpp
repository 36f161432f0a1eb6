// Prints floats and doubles as std::to_chars writes them in every format, and whether
// std::from_chars reads each text back. The browser build's standard library has no
// floating-point to_chars of its own; its lines must equal the native build's.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "float_text_values.h"

namespace {

template <typename Float>
std::string textOf(Float value, const std::chars_format* format) {
    char text[512];
    const std::to_chars_result result =
        format ? std::to_chars(text, text + sizeof text, value, *format)
               : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

/// "=" when the text reads back as the same bits, else what from_chars said.
template <typename Float>
std::string readBack(const std::string& text, Float value) {
    Float parsed{};
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc())
        return "error";
    if (result.ptr != text.data() + text.size())
        return "stopped";
    if (value != value)
        return parsed != parsed ? "=" : "not-nan";
    return parsed == value && std::signbit(parsed) == std::signbit(value) ? "=" : "differs";
}

template <typename Float, typename Bits>
void printLine(Float value) {
    static constexpr std::chars_format kFormats[] = {
        std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general};
    std::printf("%016llx", static_cast<unsigned long long>(std::bit_cast<Bits>(value)));
    const std::string plain = textOf(value, nullptr);
    std::printf(" %s", plain.c_str());
    for (const std::chars_format& format : kFormats)
        std::printf(" %s", textOf(value, &format).c_str());
    std::printf(" %s\n", readBack(plain, value).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int randomCount = argc > 1 ? std::atoi(argv[1]) : 5000;
    for (const double value : float_text::doubleCases(14, randomCount))
        printLine<double, std::uint64_t>(value);
    for (const float value : float_text::floatCases(14, randomCount))
        printLine<float, std::uint32_t>(value);
    return 0;
}
