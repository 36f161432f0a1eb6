#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace engine {

/// The engine's one random source, seeded from the command line. Tests queue exact draws to
/// drive code down a chosen branch: a queued draw is returned (clamped into the asked range)
/// before any generated one.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0) : generator_(seed) {}

    void seed(std::uint64_t seed);
    /// Integer in [lo, hiExclusive); lo when the range is empty.
    int range(int lo, int hiExclusive);
    /// Float in [lo, hi], both ends included.
    float range(float lo, float hi);
    /// Float in [0, 1], both ends included.
    float value();

    /// The next range(int) calls return these (clamped into their range), in order.
    void queueInts(std::initializer_list<int> draws);
    /// The next range(float) / value() calls return these (clamped into their range), in order.
    void queueFloats(std::initializer_list<float> draws);
    bool hasQueuedDraws() const { return !ints_.empty() || !floats_.empty(); }

  private:
    std::mt19937_64 generator_;
    std::deque<int> ints_;
    std::deque<float> floats_;
};

}  // namespace engine
