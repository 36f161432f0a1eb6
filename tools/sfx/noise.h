#pragma once

#include <cstdint>

namespace sfx {

/// White noise from a 32-bit xorshift generator: the same seed gives the same samples on every
/// machine, which the standard library's distributions do not promise.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint32_t seed);

    /// The next value, evenly spread over [-1, 1).
    double next();

  private:
    std::uint32_t state_;
};

}  // namespace sfx
