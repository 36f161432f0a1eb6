/*
 * Snaps the child body of a joint back onto its parent once it has drifted or turned too far, by
 * writing its pose and velocities directly. Limits given in degrees are first turned into ordered
 * radian ranges, which projectJoint then compares with the angles Bullet measures. Both the
 * projection and jointGap measure distance from the parent frame that parentJointFrame yields, so
 * they agree on what the gap is for the same dt. Nothing is kept here between calls.
 */
#include "engine/physics/internal/joint_projection.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btTransformUtil.h>

#include "engine/physics/configurable_joint.h"

namespace engine {

namespace {

/// Bullet's X-Y-Z decomposition degenerates at 90 degrees about Y.
constexpr float kMaxMiddleSwing = 85.0f;

btScalar radians(float degrees) {
    return degrees * SIMD_PI / btScalar(180);
}

bool finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

}  // namespace

// Twist ends may come in either order: low 30 and high -200 clamp to 30 and -180, then sort to
// -180..30 degrees. Swings are symmetric, and a negative one becomes 0, which leaves that axis no
// play.
JointLimits JointLimits::of(const ConfigurableJoint& joint) {
    JointLimits l;
    const float twistLow = std::clamp(joint.twistLimit.low, -180.0f, 180.0f);
    const float twistHigh = std::clamp(joint.twistLimit.high, -180.0f, 180.0f);
    l.low[0] = radians(std::min(twistLow, twistHigh));
    l.high[0] = radians(std::max(twistLow, twistHigh));
    const float swing1 = std::clamp(joint.swingLimit1, 0.0f, kMaxMiddleSwing);
    l.low[1] = -radians(swing1);
    l.high[1] = radians(swing1);
    const float swing2 = std::clamp(joint.swingLimit2, 0.0f, 180.0f);
    l.low[2] = -radians(swing2);
    l.high[2] = radians(swing2);
    return l;
}

btMatrix3x3 rotationFromAnglesXYZ(btScalar x, btScalar y, btScalar z) {
    const btMatrix3x3 rx(btQuaternion(btVector3(1, 0, 0), x));
    const btMatrix3x3 ry(btQuaternion(btVector3(0, 1, 0), y));
    const btMatrix3x3 rz(btQuaternion(btVector3(0, 0, 1), z));
    return rx * ry * rz;
}

btTransform parentJointFrame(const btRigidBody& parent, const btTransform& frameInParent,
                             btScalar dt) {
    btTransform pose = parent.getCenterOfMassTransform();
    // With dt of 0 even a kinematic parent's frame is taken where it stands.
    if (parent.isKinematicObject() && dt > 0) {
        btTransform ahead;
        btTransformUtil::integrateTransform(pose, parent.getLinearVelocity(),
                                            parent.getAngularVelocity(), dt, ahead);
        pose = ahead;
    }
    return pose * frameInParent;
}

btScalar jointGap(btGeneric6DofSpring2Constraint& constraint, const btTransform& frameInParent,
                  btScalar dt) {
    // Refreshes the transforms cached in the constraint; without it, frame B read below could
    // predate the bodies' latest move.
    constraint.calculateTransforms();
    const btTransform jointA = parentJointFrame(constraint.getRigidBodyA(), frameInParent, dt);
    return (jointA.getOrigin() - constraint.getCalculatedTransformB().getOrigin()).length();
}

bool projectJoint(btGeneric6DofSpring2Constraint& constraint, const btTransform& frameInParent,
                  const btTransform& frameInChild, const JointLimits& limits,
                  const ProjectionTolerance& tolerance, btScalar dt) {
    btRigidBody& parent = constraint.getRigidBodyA();
    btRigidBody& child = constraint.getRigidBodyB();
    if (child.isStaticOrKinematicObject())
        return false;
    constraint.calculateTransforms();
    const btTransform jointA = parentJointFrame(parent, frameInParent, dt);
    const btTransform& jointB = constraint.getCalculatedTransformB();
    const btScalar gap = (jointA.getOrigin() - jointB.getOrigin()).length();

    btScalar angles[3];
    btScalar excess = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar a = constraint.getAngle(i);
        angles[i] = std::clamp(a, limits.low[i], limits.high[i]);
        // Keeps the worst overshoot of the three axes: an angle of 0.7 with a high limit of 0.5 is
        // clamped to 0.5 and gives 0.2.
        excess = std::max(excess, std::abs(a - angles[i]));
    }
    const bool apart = gap > tolerance.distance;
    const bool bent = excess > tolerance.angle;
    if (!apart && !bent)
        return false;

    // The child's joint frame goes onto the parent's, turned as it is or, when bent too far,
    // as far as the limits allow.
    const btMatrix3x3 relative =
        bent ? rotationFromAnglesXYZ(angles[0], angles[1], angles[2])
             : constraint.getCalculatedTransformA().getBasis().transpose() * jointB.getBasis();
    // The relative rotation was taken against the parent's present frame, but is applied to the
    // carried-on one, so the child turns along with a rotating kinematic parent.
    const btTransform target(jointA.getBasis() * relative, jointA.getOrigin());
    // Solves pose * frameInChild = target for the child's pose.
    const btTransform pose = target * frameInChild.inverse();
    // Must come before the first write, so a NaN or infinite result leaves the child untouched.
    if (!finite(pose))
        return false;
    child.setCenterOfMassTransform(pose);
    if (apart) {
        // World-space offset from the parent's centre of mass, so its spin counts: angular
        // velocity (0, 0, 2) with arm (1, 0, 0) adds (0, 2, 0).
        const btVector3 arm =
            constraint.getCalculatedTransformA().getOrigin() - parent.getCenterOfMassPosition();
        child.setLinearVelocity(parent.getVelocityInLocalPoint(arm));
    }
    // A child that was only apart keeps its own spin.
    if (bent)
        child.setAngularVelocity(parent.getAngularVelocity());
    // A sleeping child would otherwise not be simulated with its new velocity.
    child.activate();
    return true;
}

}  // namespace engine
