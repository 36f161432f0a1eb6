#pragma once

#include "engine/core/math.h"

namespace engine {

class Camera;

/// A ball around everything a rope covers, world metres.
struct RopeExtent {
    Vec3 centre{0, 0, 0};
    float radius = 0;
};

/// True when the ball lies wholly outside the camera's view grown by `margin` metres on every
/// side: more than `margin` behind the camera, beyond its far plane, or that far off to a side.
/// Such a rope is "far out of view": nothing it does can be seen.
bool farOutOfView(const Camera& camera, const RopeExtent& extent, float margin);

}  // namespace engine
