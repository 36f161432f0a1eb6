#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Rigidbody;

/// How a joint that has come apart is put back together after a physics step.
enum class JointProjectionMode {
    /// Only the solver pulls the bodies together again, over several steps.
    None = 0,
    /// After the step the joint's body is moved back onto the joint, and turned back within
    /// the angular limits, when it is off by more than projectionDistance / projectionAngle.
    PositionAndRotation = 1,
};

/// An angular range in degrees.
struct AngularLimit {
    float low = -30.0f;
    float high = 30.0f;
};

/// Ties the Rigidbody on its own object (the child) to `connectedBody` (the parent; none ties
/// it to the world) at one point, the anchor, with angular limits about three axes: twist about
/// `axis` within `twistLimit`, swing about `secondaryAxis` within +-`swingLimit1` and about the
/// third axis (axis x secondaryAxis) within +-`swingLimit2`. The joint starts to act in the
/// first physics step (after its start) at which both bodies are in the world; its fields are
/// read then, and the relative pose the bodies have then is its rest pose, kept for the joint's
/// life (also when the bodies leave the world and come back). A drive (setDrive) turns the child
/// back toward the rest pose.
class ConfigurableJoint : public Component {
  public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    /// The parent body, or none for the world.
    Ref<Rigidbody> connectedBody;
    /// The joint point in this object's local space (scaled with the node). Default the origin.
    Vec3 anchor{0, 0, 0};
    /// Twist axis and the first swing axis, in this object's local space (need not be unit; the
    /// second is made perpendicular to the first).
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    /// Degrees. The first swing limit stays below 90.
    AngularLimit twistLimit{-30.0f, 30.0f};
    float swingLimit1 = 30.0f;
    float swingLimit2 = 30.0f;

    /// Projection moves only a dynamic child. Default None.
    JointProjectionMode projectionMode() const { return projectionMode_; }
    void setProjectionMode(JointProjectionMode mode) { projectionMode_ = mode; }
    /// Metres the anchors may drift apart before projection. Default 0.1.
    float projectionDistance = 0.1f;
    /// Degrees the child may pass its limits before projection. Default 10.
    float projectionAngle = 10.0f;

    /// Turns the child toward the rest pose with at most `maxTorque` N m per axis, at up to
    /// `speedDegrees` degrees per second; a torque of 0 (the default) leaves the joint limp.
    void setDrive(float maxTorque, float speedDegrees);
    float driveTorque() const { return driveTorque_; }

    /// True while the joint acts in the physics world.
    bool isActing() const;
    /// How far the child's anchor is from where the joint holds it, metres (0 while not acting):
    /// the parent's anchor, carried one step on by the parent's motion when the parent is
    /// kinematic (the solver keeps the child of a moving kinematic body that far ahead).
    float anchorGap() const;
    /// The child's twist and swing angles away from the rest pose, degrees (zero while not
    /// acting).
    Vec3 angles() const;

    void onDisable() override;
    void fixedUpdate() override;

  private:
    class Link;

    void connect();

    std::unique_ptr<Link> link_;
    JointProjectionMode projectionMode_ = JointProjectionMode::None;
    float driveTorque_ = 0.0f;
    float driveSpeed_ = 360.0f;
};

}  // namespace engine
