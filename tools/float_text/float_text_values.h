#pragma once

#include <cstdint>
#include <vector>

namespace float_text {

/// Values whose decimal text is easy to get wrong (zeros, limits, subnormals, powers of ten and
/// two, whole numbers past 2^53, halfway digits), then `randomCount` random bit patterns and
/// random short decimals from a fixed seed, as doubles.
std::vector<double> doubleCases(std::uint64_t seed, int randomCount);
/// The same for floats.
std::vector<float> floatCases(std::uint64_t seed, int randomCount);

}  // namespace float_text
