#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class ConfigurableJoint;
class Rigidbody;

/// Whether a puppet's bones are simulated.
enum class PuppetMode {
    /// The bones are dynamic bodies: physics moves them, the joints hold them together.
    Active = 0,
    /// The bones are kinematic and follow their nodes (the pose they were built in, or whatever
    /// animates them).
    Disabled = 1,
};

/// Whether a puppet's muscles work.
enum class PuppetState {
    /// Every joint drives its bone back toward the pose the puppet was built in.
    Alive = 0,
    /// No joint drives: the puppet hangs limp within its joint limits.
    Dead = 1,
};

/// A ragdoll: a list of bones (scene objects with a Rigidbody and a collider each) joined by
/// the ConfigurableJoints in the puppet's sub-tree. The mode decides whether physics moves the
/// bones, the state whether the joints hold the built pose.
class Puppet : public Component {
  public:
    /// The puppet's bodies, set in the scene. Bodies that are not listed (a handle the puppet
    /// hangs from) keep their own kinematic flag.
    std::vector<Ref<Rigidbody>> bones;
    /// Torque of each joint's drive while alive, N m per axis. Default 50.
    float muscleStrength = 50.0f;
    /// Fastest turn of a drive back toward the pose, degrees per second. Default 720.
    float muscleSpeed = 720.0f;

    PuppetMode mode() const { return mode_; }
    /// Disabled -> Active starts simulating from the current pose; Active -> Disabled puts every
    /// bone back into the pose (local to its parent) it had before the puppet's first frame.
    void setMode(PuppetMode mode);
    PuppetState state() const { return state_; }
    void setState(PuppetState state);

    /// The joints in the puppet's sub-tree (active objects), in scene-tree order.
    std::vector<ConfigurableJoint*> joints() const;

    void awake() override;
    void onEnable() override;
    void start() override;

  private:
    struct BonePose {
        Ref<Rigidbody> bone;
        Vec3 position;
        Quat rotation;
    };

    void apply();
    void restorePose();

    std::vector<BonePose> builtPose_;
    PuppetMode mode_ = PuppetMode::Active;
    PuppetState state_ = PuppetState::Alive;
    bool awake_ = false;
};

}  // namespace engine
