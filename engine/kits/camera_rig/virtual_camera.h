#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"

namespace engine {

/// What a virtual camera hands to the real one.
struct Lens {
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// Metres in front of the camera.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

/// The frame a follow offset is given in.
enum class BindingMode {
    /// The follow target's full rotation.
    LockToTarget = 0,
    /// The follow target's turn about world +Y only (the rig stays level).
    LockToTargetWithWorldUp = 1,
    /// World axes.
    WorldSpace = 2,
};

/// How a virtual camera keeps its place relative to its follow target.
struct FollowBody {
    /// Where the camera sits relative to the target, in the binding frame (metres).
    Vec3 followOffset{0, 0, -10};
    BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;
    /// Seconds to cover nearly all (99 %) of a change, per axis of the binding frame; 0 = at once.
    Vec3 damping{0, 0, 0};
};

/// How a virtual camera turns toward its look-at target.
///
/// With no dead zone the aim keeps the aimed point in the middle of the screen. With one, it
/// composes: the camera stays upright, keeps the point at the middle height, and turns sideways
/// only when the point leaves the dead zone (a band of the screen's width round the middle), just
/// far enough to bring it back to the band's edge; it never lets the point out of the soft zone.
struct LookAtAim {
    /// Aim at the target's position plus this (world metres).
    Vec3 trackedObjectOffset{0, 0, 0};
    /// Seconds to cover nearly all (99 %) of a turn; 0 = at once.
    float damping = 0.0f;
    /// Shares of the screen's width, centred: where the aimed point may drift without the camera
    /// turning, and the band it is held inside however fast it moves (at least the dead zone).
    float deadZoneWidth = 0.0f;
    float softZoneWidth = 0.0f;
};

/// A camera rig: a node that places itself by its `follow` target (the body) and turns toward
/// its `lookAt` target (the aim) every lateUpdate. With a target cleared (or destroyed) that
/// part stops driving the node; with both cleared the rig leaves its node to whoever moves it.
/// The CameraBrain on the real camera copies the live rig's pose and lens (highest priority
/// among the active, enabled rigs; on a tie the one enabled last).
class VirtualCamera : public Component {
  public:
    int priority = 10;
    Lens lens;
    Ref<Node> follow;
    Ref<Node> lookAt;
    FollowBody body;
    LookAtAim aim;

    /// Moves the node for this frame (once per frame; later calls in the same frame do nothing).
    /// Run by lateUpdate and by the brain before it copies the pose.
    void updateRig();
    /// Forgets the damped state, so the next update goes straight to its goal.
    void snapNextUpdate() { snap_ = true; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override { updateRig(); }

  private:
    Quat bindingRotation(const Node& target) const;
    /// The rotation that keeps `aimed` in the dead zone (or the middle), from this frame's
    /// position and the rotation of the last frame.
    Quat aimRotation(const Vec3& aimed, float share) const;

    std::int64_t updatedFrame_ = -1;
    bool snap_ = true;
};

}  // namespace engine
