#pragma once

#include <cstdint>

namespace game {

/// a + b held at the 32-bit limits: a wrapped gold sum would wipe out the player's gold.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
/// a * b held at the 32-bit limits.
std::int32_t SaturatingMul(std::int32_t a, std::int32_t b);
/// `v` without its fraction, held at the 32-bit limits; NaN counts as 0. Casting a float that
/// does not fit is undefined, and a table can hold any price.
std::int32_t SaturatingFromFloat(float v);

}  // namespace game
