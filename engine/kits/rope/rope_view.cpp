/*
 * Moves the ball's centre into camera space, then compares its distance outside the view's planes
 * with radius plus margin.
 */
#include "engine/kits/rope/rope_view.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine {

bool farOutOfView(const Camera& camera, const RopeExtent& extent, float margin) {
    const Vec3 view = Vec3(camera.worldToCameraMatrix() * Vec4(extent.centre, 1.0f));
    const float reach = extent.radius + margin;
    if (view.z < -reach || view.z > camera.farClipPlane() + reach)
        return true;
    // Side planes through the eye: how far the ball's centre lies outside each.
    const float halfHeight = glm::radians(camera.fieldOfView()) * 0.5f;
    // An angle; aspect scales its tangent: 45 degrees at aspect 2 gives about 63, not 90.
    const float halfWidth = std::atan(std::tan(halfHeight) * camera.aspect());
    const float outX = std::abs(view.x) * std::cos(halfWidth) - view.z * std::sin(halfWidth);
    const float outY = std::abs(view.y) * std::cos(halfHeight) - view.z * std::sin(halfHeight);
    // Errs towards false: near a corner, a ball wholly outside can still pass both tests.
    return outX > reach || outY > reach;
}

}  // namespace engine
