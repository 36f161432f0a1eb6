// The browser build formats floats with engine::compat; natively std::to_chars is libstdc++'s,
// which the events file and the game's texts were written with. They must agree everywhere.

#include "engine/core/compat/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "float_text_values.h"

namespace {

using engine::compat::decimalFromChars;
using engine::compat::shortestToChars;

// nullopt stands for the overload without a format argument, which behaves in its own way: it
// picks the shorter of fixed and scientific, so 100000 becomes 1e+05.
constexpr std::optional<std::chars_format> kFormats[] = {
    std::nullopt, std::chars_format::scientific, std::chars_format::fixed,
    std::chars_format::general};

std::string formatName(std::optional<std::chars_format> format) {
    if (!format)
        return "plain";
    switch (*format) {
        case std::chars_format::scientific:
            return "scientific";
        case std::chars_format::fixed:
            return "fixed";
        default:
            return "general";
    }
}

template <typename Float>
std::string standardText(Float value, std::optional<std::chars_format> format) {
    // Large enough for the longest fixed text of a double: a sign, "0." and 324 decimals make 327
    // characters. The call therefore cannot run out of room.
    char text[512];
    const auto result = format ? std::to_chars(text, text + sizeof text, value, *format)
                               : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <typename Float>
std::string compatText(Float value, std::optional<std::chars_format> format) {
    char text[512];
    const auto result = format ? shortestToChars(text, text + sizeof text, value, *format)
                               : shortestToChars(text, text + sizeof text, value);
    // Checked here so that a refused conversion is reported as an error and not just as a
    // differing text.
    EXPECT_EQ(result.ec, std::errc());
    return std::string(text, result.ptr);
}

template <typename Float>
void expectSameTexts(const std::vector<Float>& values) {
    int mismatches = 0;
    for (const Float value : values)
        for (const auto format : kFormats) {
            const std::string expected = standardText(value, format);
            const std::string got = compatText(value, format);
            // The right side of && runs only when the texts differ, so the counter counts
            // mismatches alone. The first ten are printed and the check after the loops reports
            // the total.
            if (got != expected && ++mismatches <= 10)
                ADD_FAILURE() << formatName(format) << " of " << expected << ": got " << got;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(FloatChars, DoublesReadAsLibstdcxxWritesThem) {
    expectSameTexts(float_text::doubleCases(7, 3000));
}

TEST(FloatChars, FloatsReadAsLibstdcxxWritesThem) {
    expectSameTexts(float_text::floatCases(7, 3000));
}

TEST(FloatChars, ShortBufferIsRefused) {
    char text[4];
    // The text needs seven characters and the buffer has four. On refusal ptr is the end of the
    // buffer, as with std::to_chars, so callers must look at ec before using the range.
    const auto result = shortestToChars(text, text + sizeof text, 123.456);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, text + sizeof text);
}

// The consumed field counts the accepted characters: 0 when no number starts the text, but the
// whole number when its value is out of range.
struct ParseCase {
    std::string text;
    std::errc error;
    std::size_t consumed;
};

TEST(FloatChars, ParsesWhatFromCharsParses) {
    // Parsing stops after the last character that completes a number. "1e+" gives 1 because its
    // exponent has no digits, "0x10" ends after the zero, and "nan(" keeps just nan. A leading
    // plus or space is refused.
    const ParseCase cases[] = {
        {"2.5", std::errc(), 3},
        {"-0.125e3", std::errc(), 8},
        {"1e", std::errc(), 1},
        {"1e+", std::errc(), 1},
        {".5", std::errc(), 2},
        {"5.", std::errc(), 2},
        {"0x10", std::errc(), 1},
        {"inf", std::errc(), 3},
        {"-Infinity", std::errc(), 9},
        {"nan(abc)", std::errc(), 8},
        {"nan(", std::errc(), 3},
        {"12abc", std::errc(), 2},
        {"+1", std::errc::invalid_argument, 0},
        {" 1", std::errc::invalid_argument, 0},
        {"", std::errc::invalid_argument, 0},
        {".", std::errc::invalid_argument, 0},
        {"1e999", std::errc::result_out_of_range, 5},
        {"1e-999", std::errc::result_out_of_range, 6},
    };
    for (const ParseCase& c : cases) {
        // Both start from the same value because from_chars leaves its output alone on failure;
        // the comparison at the end then demands that of the compat version too.
        double standard = 7.0;
        double compat = 7.0;
        const auto expected =
            std::from_chars(c.text.data(), c.text.data() + c.text.size(), standard);
        const auto got = decimalFromChars(c.text.data(), c.text.data() + c.text.size(), compat);
        EXPECT_EQ(got.ec, expected.ec) << c.text;
        EXPECT_EQ(got.ec, c.error) << c.text;
        EXPECT_EQ(got.ptr - c.text.data(), expected.ptr - c.text.data()) << c.text;
        EXPECT_EQ(std::size_t(got.ptr - c.text.data()), c.consumed) << c.text;
        // NaN is unequal to itself, so the values are compared only when the standard result is a
        // number.
        if (!std::isnan(standard)) {
            EXPECT_EQ(compat, standard) << c.text;
        }
    }
}

}  // namespace
