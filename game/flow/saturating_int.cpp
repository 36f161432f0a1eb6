/*
 * Computes in a wider type and clamps before narrowing back to 32 bits, so no step overflows on
 * the way.
 */
#include "game/flow/saturating_int.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
std::int32_t clampToInt32(long long v) {
    return static_cast<std::int32_t>(std::clamp<long long>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return clampToInt32(static_cast<long long>(a) + b);
}

std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
    // The largest product, -2^31 times itself, is 2^62 and still fits in 64 bits.
    return clampToInt32(static_cast<long long>(a) * b);
}

std::int32_t SaturatingFromFloat(float v) {
    if (std::isnan(v))
        return 0;
    // Compared as doubles: the int32 limits are exact there, not in float.
    const double d = std::trunc(static_cast<double>(v));
    if (d <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    // 2147483647 has no exact float; its nearest one, 2147483648, is caught here and gives the
    // maximum.
    if (d >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(d);
}

}  // namespace game
