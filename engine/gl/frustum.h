#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

/// The six planes of a view-projection matrix (GL clip space, -w..w on every axis), for
/// throwing away what a camera or a shadow map cannot see.
class Frustum {
  public:
    explicit Frustum(const Mat4& viewProjection);

    /// False only when the box is wholly outside one plane (so it may keep a few boxes that
    /// are outside near a corner).
    bool intersects(const Bounds& box) const;

  private:
    std::array<Vec4, 6> planes_;  // inside: dot(plane.xyz, p) + plane.w >= 0
};

}  // namespace engine
