#include "engine/core/random.h"

#include <algorithm>

namespace engine {

namespace {

/// Uniform in [0, span) from whole 64-bit draws. The library's distributions map draws to ranges
/// each in its own way, so a seed would mean other doors under libc++ than under libstdc++;
/// this mapping is the same everywhere. Draws below 2^64 mod span are thrown back, which leaves
/// a whole number of copies of [0, span) and so no value is favoured.
std::uint64_t drawBelow(std::mt19937_64& generator, std::uint64_t span) {
    const std::uint64_t rejectBelow = (0 - span) % span;
    std::uint64_t draw = generator();
    while (draw < rejectBelow)
        draw = generator();
    return draw % span;
}

}  // namespace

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
    return static_cast<int>(static_cast<std::int64_t>(lo) +
                            static_cast<std::int64_t>(drawBelow(generator_, span)));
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
    constexpr std::uint64_t kSteps = 1u << 24;
    const double t = static_cast<double>(drawBelow(generator_, kSteps + 1)) / kSteps;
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
