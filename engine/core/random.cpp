#include "engine/core/random.h"

#include <algorithm>

namespace engine {

void Random::seed(std::uint64_t seed) {
    generator_.seed(seed);
    ints_.clear();
    floats_.clear();
}

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo)
        return lo;
    if (!ints_.empty()) {
        const int v = ints_.front();
        ints_.pop_front();
        return std::clamp(v, lo, hiExclusive - 1);
    }
    // 64-bit span so that the full int range does not overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) -
                                                          static_cast<std::int64_t>(lo));
    std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
    return static_cast<int>(static_cast<std::int64_t>(lo) +
                            static_cast<std::int64_t>(dist(generator_)));
}

float Random::range(float lo, float hi) {
    if (hi < lo)
        std::swap(lo, hi);
    if (!floats_.empty()) {
        const float v = floats_.front();
        floats_.pop_front();
        return std::clamp(v, lo, hi);
    }
    // Draw an integer on a fine grid that includes both ends, so hi itself can come out.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> dist(0, kSteps);
    const double t = static_cast<double>(dist(generator_)) / kSteps;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

float Random::value() {
    return range(0.0f, 1.0f);
}

void Random::queueInts(std::initializer_list<int> draws) {
    ints_.insert(ints_.end(), draws.begin(), draws.end());
}

void Random::queueFloats(std::initializer_list<float> draws) {
    floats_.insert(floats_.end(), draws.begin(), draws.end());
}

}  // namespace engine
