#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/camera_draw_list.h"
#include "engine/gl/shadow_map.h"

namespace engine {

class Camera;

/// Where each shadow cascade ends, metres from the camera, nearest first; the last is `reach`.
/// Halfway between even and logarithmic splits: the near cascade covers what is close to the
/// camera (a runner followed from behind, the stand seen from beside it) and the far one the
/// rest.
std::array<float, kShadowCascades> shadowCascadeEnds(float nearDistance, float reach);

/// The world-space corners of the part of a camera's view between `nearDistance` and
/// `farDistance` (near four first), for a viewport of `aspect` width over height.
std::array<Vec3, 8> viewSliceCorners(const Camera& camera, float aspect, float nearDistance,
                                     float farDistance);

/// The view-projection of a directional light's shadow map (GL clip space) that covers
/// `receivers` (corners of the view to be shadowed) and reaches back towards the light far
/// enough to hold every caster whose box throws a shadow into them.
Mat4 fitShadowViewProjection(const Vec3& lightDirection, const std::array<Vec3, 8>& receivers,
                             const std::vector<MeshDraw>& casters);

}  // namespace engine
