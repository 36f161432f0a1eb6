#include "engine/core/compat/float_chars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::compat {

namespace {

/// A positive finite value as its shortest round-trip digits d1 d2 ... dn, meaning
/// d1.d2...dn times ten to `exponent`.
struct Digits {
    std::string digits;
    int exponent = 0;
};

/// The correctly rounded `precision`-digit form of `value`, as printf gives it.
Digits roundedDigits(double value, int precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    Digits out;
    const char* c = text;
    for (; *c != 'e'; ++c)
        if (*c != '.')
            out.digits += *c;
    out.exponent = std::atoi(c + 1);
    return out;
}

template <typename Float>
bool readsBackAs(const Digits& d, Float value) {
    const std::string text = d.digits + "e" + std::to_string(d.exponent - int(d.digits.size()) + 1);
    if constexpr (sizeof(Float) == sizeof(float))
        return std::strtof(text.c_str(), nullptr) == value;
    else
        return std::strtod(text.c_str(), nullptr) == value;
}

/// The next decimal up with as many digits: 129 -> 130, 999 -> 100 with the exponent one up.
Digits nextUp(Digits d) {
    int i = int(d.digits.size()) - 1;
    while (i >= 0 && d.digits[std::size_t(i)] == '9')
        d.digits[std::size_t(i--)] = '0';
    if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    } else {
        ++d.digits[std::size_t(i)];
    }
    return d;
}

void dropTrailingZeros(Digits& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
}

template <typename Float>
Digits shortestDigits(Float value) {
    constexpr int kMaxDigits = sizeof(Float) == sizeof(float) ? 9 : 17;
    for (int precision = 1; precision < kMaxDigits; ++precision) {
        const Digits nearest = roundedDigits(double(value), precision);
        if (readsBackAs(nearest, value))
            return nearest;
        // Just above a power of two the gap below is half the gap above, so the nearest
        // decimal can fall outside below while the one above it still reads back.
        const Digits above = nextUp(nearest);
        if (readsBackAs(above, value)) {
            Digits d = above;
            dropTrailingZeros(d);
            return d;
        }
    }
    return roundedDigits(double(value), kMaxDigits);
}

std::string scientificText(const Digits& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1)
        out += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return out + exponent;
}

/// Fixed notation of the shortest digits. A whole number past its digits is printed exactly,
/// as printf's %.0f would, not padded with zeros: that is what libstdc++ does.
std::string fixedText(const Digits& d, double value) {
    const int n = int(d.digits.size());
    if (d.exponent >= n - 1) {
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    if (d.exponent >= 0)
        return d.digits.substr(0, std::size_t(d.exponent + 1)) + "." +
               d.digits.substr(std::size_t(d.exponent + 1));
    return "0." + std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
}

/// Zero and the values that are not numbers, which have no digits to find.
bool specialText(double value, bool plainZero, std::chars_format format, std::string& out) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        out = sign + "nan";
    else if (std::isinf(value))
        out = sign + "inf";
    else if (value == 0)
        out = sign + (format == std::chars_format::scientific && !plainZero ? "0e+00" : "0");
    else
        return false;
    return true;
}

std::to_chars_result copyOut(char* first, char* last, const std::string& text) {
    if (last - first < std::ptrdiff_t(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <typename Float>
std::to_chars_result toChars(char* first, char* last, Float value, bool plain,
                             std::chars_format format) {
    std::string text;
    if (specialText(double(value), plain, format, text))
        return copyOut(first, last, text);
    const std::string sign = std::signbit(value) ? "-" : "";
    const Digits d = shortestDigits(std::fabs(value));
    const double magnitude = std::fabs(double(value));
    if (plain) {
        const std::string fixed = fixedText(d, magnitude);
        const std::string scientific = scientificText(d);
        text = fixed.size() <= scientific.size() ? fixed : scientific;
    } else if (format == std::chars_format::scientific) {
        text = scientificText(d);
    } else if (format == std::chars_format::fixed) {
        text = fixedText(d, magnitude);
    } else {
        // printf's %g choice with its default precision of 6, over the shortest digits.
        constexpr int kGeneralPrecision = 6;
        text = d.exponent >= -4 && d.exponent < kGeneralPrecision ? fixedText(d, magnitude)
                                                                  : scientificText(d);
    }
    return copyOut(first, last, sign + text);
}

bool startsWithWord(const char* first, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (std::size_t(last - first) < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(first[i])) != word[i])
            return false;
    return true;
}

/// The length of the longest prefix from_chars accepts as a decimal number, or 0.
std::size_t decimalLength(const char* first, const char* last) {
    const char* c = first;
    if (c != last && *c == '-')
        ++c;
    if (startsWithWord(c, last, "infinity"))
        return std::size_t(c + 8 - first);
    if (startsWithWord(c, last, "inf"))
        return std::size_t(c + 3 - first);
    if (startsWithWord(c, last, "nan")) {
        c += 3;
        // nan(chars) where chars are letters, digits and underscores.
        const char* open = c;
        if (open != last && *open == '(') {
            const char* close = open + 1;
            while (close != last &&
                   (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_'))
                ++close;
            if (close != last && *close == ')')
                c = close + 1;
        }
        return std::size_t(c - first);
    }
    const auto isDigit = [&](const char* p) { return p != last && *p >= '0' && *p <= '9'; };
    std::size_t mantissaDigits = 0;
    while (isDigit(c)) {
        ++c;
        ++mantissaDigits;
    }
    if (c != last && *c == '.') {
        ++c;
        while (isDigit(c)) {
            ++c;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    if (c != last && (*c == 'e' || *c == 'E')) {
        const char* e = c + 1;
        if (e != last && (*e == '+' || *e == '-'))
            ++e;
        if (isDigit(e)) {
            while (isDigit(e))
                ++e;
            c = e;
        }
    }
    return std::size_t(c - first);
}

template <typename Float>
std::from_chars_result fromChars(const char* first, const char* last, Float& value) {
    const std::size_t length = decimalLength(first, last);
    if (length == 0)
        return {first, std::errc::invalid_argument};
    const std::string text(first, length);
    errno = 0;
    Float parsed;
    if constexpr (sizeof(Float) == sizeof(float))
        parsed = std::strtof(text.c_str(), nullptr);
    else
        parsed = std::strtod(text.c_str(), nullptr);
    // strtod says ERANGE for a result that is tiny but not zero too; from_chars only for what
    // cannot be held at all.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {first + length, std::errc::result_out_of_range};
    value = parsed;
    return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result shortestToChars(char* first, char* last, double value) {
    return toChars(first, last, value, true, std::chars_format::general);
}
std::to_chars_result shortestToChars(char* first, char* last, double value,
                                     std::chars_format format) {
    return toChars(first, last, value, false, format);
}
std::to_chars_result shortestToChars(char* first, char* last, float value) {
    return toChars(first, last, value, true, std::chars_format::general);
}
std::to_chars_result shortestToChars(char* first, char* last, float value,
                                     std::chars_format format) {
    return toChars(first, last, value, false, format);
}

std::from_chars_result decimalFromChars(const char* first, const char* last, double& value) {
    return fromChars(first, last, value);
}
std::from_chars_result decimalFromChars(const char* first, const char* last, float& value) {
    return fromChars(first, last, value);
}

}  // namespace engine::compat
