/*
 * Turns a bid into text and puts it on the buyer's label. The price goes from ShowPrice through
 * PriceText to PlainFloatText, which takes the digits and exponent apart and lays them out again
 * with or without an exponent. The label and the animator are looked up once in start, and
 * ShowPrice skips whichever is missing.
 */
#include "game/course/buyyer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "engine/core/scene_object.h"
#include "engine/kits/animation/animator.h"
#include "engine/render/text_mesh.h"

namespace game {

namespace {

/// The decimal exponents written out in full; outside them the text takes an exponent: from 10^9
/// up (ten digits would claim more than a float holds) and below 10^-4.
constexpr int kLargestPlainExponent = 8;
constexpr int kSmallestPlainExponent = -4;

}  // namespace

std::string PlainFloatText(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";

    // The shortest round-trip digits, as d.ddde±x.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // 1250 arrives as "1.25e+03", which splits into the digits "125" and the exponent 3.
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const char* exponentAt = text.data() + e + 1;
    // std::from_chars accepts a minus sign but not a plus, so the plus has to be stepped over or
    // the exponent would stay 0.
    if (*exponentAt == '+')
        ++exponentAt;
    std::from_chars(exponentAt, text.data() + text.size(), exponent);

    std::string out = negative ? "-" : "";
    // Negative zero keeps its sign and prints as "-0".
    if (value == 0.0f)
        return out + "0";
    if (exponent > kLargestPlainExponent || exponent < kSmallestPlainExponent) {
        out += digits.front();
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        // The exponent has at least two digits: 9 becomes "E+09".
        if (magnitude < 10)
            out += '0';
        return out + std::to_string(magnitude);
    }
    const int pointAt = exponent + 1;  // digits before the decimal point
    // 0.05 has digits "5" and exponent -2, so pointAt is -1 and one zero goes between the point
    // and the digits.
    if (pointAt <= 0)
        return out + "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    // 1250 has three digits but pointAt 4, so one zero is appended and no point is written.
    if (static_cast<std::size_t>(pointAt) >= digits.size())
        return out + digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    return out + digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
           digits.substr(static_cast<std::size_t>(pointAt));
}

std::string Buyyer::PriceText(float price) {
    return "$" + PlainFloatText(price);
}

void Buyyer::start() {
    animator =
        engine::Ref<engine::Animator>(sceneObject().getComponentInChildren<engine::Animator>());
    priceText =
        engine::Ref<engine::TextMesh>(sceneObject().getComponentInChildren<engine::TextMesh>());
}

void Buyyer::ShowPrice(float price) {
    if (priceText)
        priceText->text = PriceText(price);
    if (animator)
        animator->setTrigger("bid");
}

}  // namespace game
