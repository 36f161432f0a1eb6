#pragma once

#include <cstdint>
#include <vector>

namespace sfx {

/// Every sound peaks here, about -3 dBFS: loud, with room left for the player's mixer.
inline constexpr double kTargetPeak = 0.7071;

/// Scales so the loudest sample is `peak` (a silent mix stays silent).
void normalisePeak(std::vector<double>& mix, double peak);

/// Ramps the first and last `seconds` in and out, so a sound never starts or stops with a
/// click.
void fadeEdges(std::vector<double>& mix, double seconds);

/// To 16-bit samples, rounded to the nearest step and held inside full scale.
std::vector<std::int16_t> toPcm16(const std::vector<double>& mix);

}  // namespace sfx
