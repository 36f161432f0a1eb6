#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

/// A Catmull-Rom curve through a list of points, sampled into a polyline so that a point can be
/// found by distance along it (constant speed along the samples).
class CatmullRomPath {
  public:
    CatmullRomPath() = default;
    /// `samplesPerSegment` (at least 1) straight pieces between each pair of points. The curve
    /// passes through every point; the ends are continued by mirroring their neighbours.
    CatmullRomPath(const std::vector<Vec3>& points, int samplesPerSegment);

    /// The polyline, first and last point exactly as given.
    const std::vector<Vec3>& samples() const { return samples_; }
    /// Length of the polyline in metres.
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    /// The point `fraction` (0..1, clamped) of the length along; exact ends.
    Vec3 pointAt(float fraction) const;

  private:
    std::vector<Vec3> samples_;
    std::vector<float> lengths_;  // distance from the start to each sample
};

}  // namespace engine
