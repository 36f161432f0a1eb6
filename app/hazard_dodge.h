#pragma once

#include <vector>

namespace app {

/// A thorn patch or a crate as the runner sees it: its extent across the road (x) and along it
/// (z, ahead positive), in road units of the frame the runner steers in.
struct HazardSpan {
    float xMin = 0.0f;
    float xMax = 0.0f;
    float zNear = 0.0f;
    float zFar = 0.0f;
    friend bool operator==(const HazardSpan&, const HazardSpan&) = default;
};

/// Where to run so as to pass clear of `hazards`: `wanted` itself (kept within +-`halfRoad`)
/// when no hazard comes within `clearance` of it, otherwise the nearest clear position to
/// `from` (the runner's position now), the nearer to `wanted` of two equally near. A road
/// with no clear position left keeps `wanted`: the runner goes where it meant to and takes
/// the hit.
float dodgeTarget(float wanted, float from, const std::vector<HazardSpan>& hazards, float halfRoad,
                  float clearance);

}  // namespace app
