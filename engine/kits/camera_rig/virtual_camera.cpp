#include "engine/kits/camera_rig/virtual_camera.h"

#include <cmath>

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
        if (glm::length(toTarget) > 1e-6f) {
            const Quat goal = lookRotation(toTarget, kUp);
            self.setRotation(
                snap_ ? goal : slerpUnclamped(self.rotation(), goal, dampedShare(aim.damping, dt)));
        }
    }
    snap_ = false;
}

}  // namespace engine
