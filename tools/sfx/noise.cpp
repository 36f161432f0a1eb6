#include "tools/sfx/noise.h"

namespace sfx {

// A zero state would stay zero for ever.
NoiseSource::NoiseSource(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

double NoiseSource::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits are the best mixed; as a double they are exact.
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
}

}  // namespace sfx
