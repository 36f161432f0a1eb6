#include "engine/kits/camera_rig/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/engine.h"
#include "engine/kits/camera_rig/virtual_camera_registry.h"

namespace engine {

namespace {

/// The share of the remaining way to cover in `dt` so that `seconds` cover 99 % of it.
float dampedShare(float seconds, float dt) {
    if (seconds <= 0.0f)
        return 1.0f;
    constexpr float kLn100 = 4.6051702f;
    return 1.0f - std::exp(-kLn100 * dt / seconds);
}

/// The turn about the upright axis, from the view's middle, at which a point of `elevation`
/// (radians) shows `share` of the screen's half-width off the middle, for a view whose half-width
/// has the tangent `halfWidthTan` and which keeps the point at its middle height.
float bearingAtShare(float share, float halfWidthTan, float elevation) {
    const float k = share * halfWidthTan;
    const float sine = k / std::sqrt(1.0f + k * k);
    return std::asin(std::clamp(sine / std::cos(elevation), -1.0f, 1.0f));
}

float wrapRadians(float angle) {
    constexpr float kTurn = 6.2831853f;
    return std::remainder(angle, kTurn);
}

}  // namespace

void VirtualCamera::onEnable() {
    VirtualCameraRegistry::of(engine()).add(*this);
    snap_ = true;
}

void VirtualCamera::onDisable() {
    VirtualCameraRegistry::of(engine()).remove(*this);
}

Quat VirtualCamera::bindingRotation(const Node& target) const {
    switch (body.bindingMode) {
        case BindingMode::LockToTarget:
            return target.rotation();
        case BindingMode::LockToTargetWithWorldUp: {
            Vec3 f = target.forward();
            f.y = 0.0f;
            return glm::length(f) > 1e-6f ? lookRotation(f, kUp) : Quat(1, 0, 0, 0);
        }
        case BindingMode::WorldSpace:
            break;
    }
    return Quat(1, 0, 0, 0);
}

void VirtualCamera::updateRig() {
    const Time& time = engine().time();
    if (updatedFrame_ == time.frameCount())
        return;
    updatedFrame_ = time.frameCount();
    const float dt = time.deltaTime();
    Node& self = node();

    if (Node* target = follow.get()) {
        const Quat frame = bindingRotation(*target);
        const Vec3 goal = target->position() + frame * body.followOffset;
        if (snap_ || body.damping == Vec3(0, 0, 0)) {
            self.setPosition(goal);
        } else {
            Vec3 local = glm::inverse(frame) * (goal - self.position());
            for (int axis = 0; axis < 3; ++axis)
                local[axis] *= dampedShare(body.damping[axis], dt);
            self.setPosition(self.position() + frame * local);
        }
    }
    if (Node* target = lookAt.get()) {
        const Vec3 toTarget = target->position() + aim.trackedObjectOffset - self.position();
        if (glm::length(toTarget) > 1e-6f)
            self.setRotation(aimRotation(toTarget, dampedShare(aim.damping, dt)));
    }
    snap_ = false;
}

Quat VirtualCamera::aimRotation(const Vec3& toAimed, float share) const {
    const Quat centred = lookRotation(toAimed, kUp);
    const float horizontal = std::hypot(toAimed.x, toAimed.z);
    // Straight above or below there is no sideways to compose.
    if (aim.deadZoneWidth <= 0.0f || horizontal < 1e-6f)
        return snap_ ? centred : slerpUnclamped(node().rotation(), centred, share);

    const Engine& e = engine();
    const float aspect = e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) /
                                                    static_cast<float>(e.screenHeight())
                                              : 1.0f;
    const float halfWidthTan = std::tan(glm::radians(lens.fieldOfView) * 0.5f) * aspect;
    const float bearing = std::atan2(toAimed.x, toAimed.z);
    const float elevation = std::atan2(toAimed.y, horizontal);
    const float dead = bearingAtShare(aim.deadZoneWidth, halfWidthTan, elevation);
    const float soft =
        bearingAtShare(std::max(aim.softZoneWidth, aim.deadZoneWidth), halfWidthTan, elevation);

    const Vec3 forward = node().forward();
    float yaw = snap_ || std::hypot(forward.x, forward.z) < 1e-6f
                    ? bearing
                    : std::atan2(forward.x, forward.z);
    const float drift = wrapRadians(bearing - yaw);
    if (std::abs(drift) > dead)
        yaw += wrapRadians(bearing - std::copysign(dead, drift) - yaw) * share;
    // However fast the target swerves, it stays inside the soft zone.
    const float off = std::clamp(wrapRadians(bearing - yaw), -soft, soft);
    yaw = bearing - off;
    const float pitch = std::atan2(std::sin(elevation), std::cos(off) * std::cos(elevation));
    return lookRotation(
        {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)}, kUp);
}

}  // namespace engine
