/*
 * Builds the float and double test values: a fixed list of edge cases first, then random bit
 * patterns and random short decimals. The same seed and count give the same sequence under
 * different standard libraries, so outputs of two builds can be compared line by line. A count of
 * zero or less leaves just the edge cases.
 */
#include "float_text_values.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace float_text {

namespace {

/// mantissa times ten to `exponent`, read from text: arithmetic (pow, long double) rounds
/// differently in different C libraries, reading a decimal does not.
template <typename Float>
Float decimal(std::int64_t mantissa, int exponent) {
    // Mantissa -25 with exponent -3 becomes "-25e-3", which reads as -0.025.
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    // Floats are read by strtof directly; going through double would round twice and could land on
    // a neighbouring float.
    if constexpr (sizeof(Float) == sizeof(float))
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

template <typename Float>
std::vector<Float> edgeCases() {
    using Limits = std::numeric_limits<Float>;
    // Zero is negated after conversion to Float, which keeps the sign bit that an integer -0 would
    // not have. The literal 2^53 + 1 lies halfway between two doubles and becomes 2^53.
    std::vector<Float> out = {Float(0),
                              -Float(0),
                              Float(1),
                              Float(-1),
                              Float(0.1),
                              Float(2.5),
                              Float(150),
                              Float(-20),
                              Float(1e-4),
                              Float(1e-5),
                              Float(123456),
                              Float(1234567),
                              Float(1e15),
                              Float(1e16),
                              Float(1e17),
                              Float(1e22),
                              Float(1e23),
                              Float(9007199254740993.0),
                              Float(0.3),
                              Limits::min(),
                              Limits::max(),
                              Limits::lowest(),
                              Limits::denorm_min(),
                              Limits::epsilon(),
                              Limits::infinity(),
                              -Limits::infinity(),
                              Limits::quiet_NaN()};
    // Starts at the smallest normal power. Two to max_exponent would be infinity, but steps of 7
    // from -1022 end at 1022 for double, and from -126 at 126 for float.
    for (int e = Limits::min_exponent - 1; e <= Limits::max_exponent; e += 7)
        out.push_back(std::ldexp(Float(1), e));
    // Steps of 3 land on both ends: -307 to 308 for double, -37 to 38 for float.
    for (int e = Limits::min_exponent10; e <= Limits::max_exponent10; e += 3)
        out.push_back(decimal<Float>(1, e));
    return out;
}

}  // namespace

std::vector<double> doubleCases(std::uint64_t seed, int randomCount) {
    std::vector<double> out = edgeCases<double>();
    // Raw bits and raw integers only: the engine of std::mt19937_64 is the same in every
    // standard library, its distributions are not.
    std::mt19937_64 bits(seed);
    for (int i = 0; i < randomCount; ++i) {
        // Any pattern may come up, NaN, infinities and subnormals included.
        out.push_back(std::bit_cast<double>(static_cast<std::uint64_t>(bits())));
        // The remainder is made signed before the subtraction, so the mantissa runs from
        // -1000000000 to 999999999. Drawing it in its own statement fixes its place before the
        // exponent's draw; two draws in one argument list would have no set order.
        const auto mantissa = static_cast<std::int64_t>(bits() % 2000000000) - 1000000000;
        out.push_back(decimal<double>(mantissa, int(bits() % 40) - 25));
    }
    return out;
}

std::vector<float> floatCases(std::uint64_t seed, int randomCount) {
    std::vector<float> out = edgeCases<float>();
    std::mt19937_64 bits(seed);
    for (int i = 0; i < randomCount; ++i) {
        out.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits())));
        // This mantissa feeds two values: the short decimal, with an exponent from -12 to 7, and
        // the quarter value. For 5003 the latter is 1003 / 4 = 250.75.
        const auto mantissa = static_cast<std::int64_t>(bits() % 2000000) - 1000000;
        out.push_back(decimal<float>(mantissa, int(bits() % 20) - 12));
        // Prices and distances as the game shows them: whole and quarter values.
        out.push_back(float(mantissa % 4000) / 4.0f);
    }
    return out;
}

}  // namespace float_text
