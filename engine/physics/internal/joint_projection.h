#pragma once

// Private to physics: putting a joint that has come apart back together.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

class ConfigurableJoint;

/// A joint's angular limits in radians, about its X (twist), Y and Z (swing) axes.
struct JointLimits {
    btScalar low[3] = {0, 0, 0};
    btScalar high[3] = {0, 0, 0};

    static JointLimits of(const ConfigurableJoint& joint);
};

/// How far a joint may come apart before it is projected.
struct ProjectionTolerance {
    btScalar distance = 0;  // metres between the anchors
    btScalar angle = 0;     // radians past a limit
};

/// The parent's (body A's) joint frame in the world as the child has to meet it after a step of
/// `dt`. Bullet solves a step with a kinematic parent already at its new pose and then moves the
/// child on by its velocity, so a child of a moving kinematic body rests one step of that motion
/// ahead; the frame of such a parent is carried on by its velocity to match.
btTransform parentJointFrame(const btRigidBody& parent, const btTransform& frameInParent,
                             btScalar dt);

/// How far the child's anchor is from the parent's joint frame (see parentJointFrame), metres.
btScalar jointGap(btGeneric6DofSpring2Constraint& constraint, const btTransform& frameInParent,
                  btScalar dt);

/// Moves the constraint's body B (the child) back onto the joint when its anchor is farther
/// than the tolerance from the parent's joint frame, and turns it back within the limits when it
/// is past one by more than the tolerance; the child then moves with the parent's velocity at
/// the joint. A kinematic or static child is left alone. True when the child was moved.
bool projectJoint(btGeneric6DofSpring2Constraint& constraint, const btTransform& frameInParent,
                  const btTransform& frameInChild, const JointLimits& limits,
                  const ProjectionTolerance& tolerance, btScalar dt);

/// The rotation Rx(x) Ry(y) Rz(z): the relative rotation that Bullet reads back as the angles
/// (x, y, z) of a joint with the X-Y-Z order.
btMatrix3x3 rotationFromAnglesXYZ(btScalar x, btScalar y, btScalar z);

}  // namespace engine
