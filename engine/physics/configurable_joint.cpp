/*
 * Ties two Bullet bodies together with a constraint that locks the three linear axes and limits
 * the three angular ones. fixedUpdate() retries connect() until both bodies are available; the
 * first time, connect() works out the rest frames, and Link keeps them so that a later
 * reconnection returns to the same rest pose. Link is registered with the physics scene as the
 * constraint's owner, and its afterStep() does the projection and wakes sleeping bodies. The
 * constraint ends through disconnect() or constraintReleased(), after which fixedUpdate() may
 * build a new one.
 */
#include "engine/physics/configurable_joint.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/constraint_owner.h"
#include "engine/physics/internal/joint_projection.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

/// Share of an anchor's drift the solver removes per step (Bullet's default is 0.2).
constexpr btScalar kAnchorErp = 0.8f;
/// Below this a kinematic body counts as standing still.
constexpr float kStillSpeed2 = 1e-8f;

float radians(float degrees) {
    return degrees * static_cast<float>(SIMD_PI) / 180.0f;
}

// A NaN length fails the first comparison and an infinite one the second, so bad vectors end in
// the fallback as zero ones do.
Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-6f && std::isfinite(length) ? v / length : fallback;
}

bool movingKinematic(const btRigidBody& body) {
    // Speeds are compared squared, so the limit of 1e-8 means 1e-4 m/s or rad/s.
    return body.isKinematicObject() && (body.getLinearVelocity().length2() > kStillSpeed2 ||
                                        body.getAngularVelocity().length2() > kStillSpeed2);
}

}  // namespace

/// The joint's Bullet side: the constraint while it is in the world, and the rest frames, which
/// outlive it.
class ConfigurableJoint::Link final : public ConstraintOwner {
  public:
    explicit Link(ConfigurableJoint& joint) : joint_(joint) {}
    // The constraint must leave the scene before its memory is freed, or the scene would keep a
    // dangling pointer.
    ~Link() override { disconnect(); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool connected() const { return constraint_ != nullptr; }

    void connect(PhysicsScene& scene, btRigidBody& parent, btRigidBody& child, bool hasParent) {
        constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(
            parent, child, frameInParent_, frameInChild_, RO_XYZ);
        for (int i = 0; i < 3; ++i) {
            // Equal low and high limits lock an axis. Indices 0 to 2 are linear, 3 to 5 angular.
            constraint_->setLimit(i, 0, 0);
            // Pull a drifted anchor back firmly: limbs should not visibly come apart.
            constraint_->setParam(BT_CONSTRAINT_STOP_ERP, kAnchorErp, i);
        }
        // Kept as a copy so that projection works with the same limits the constraint was given,
        // even if the joint's fields change later.
        limits_ = JointLimits::of(joint_);
        for (int i = 0; i < 3; ++i)
            constraint_->setLimit(3 + i, limits_.low[i], limits_.high[i]);
        // A drive set before this point found no constraint to act on, so it is applied now.
        applyDrive();
        scene.addConstraint(*constraint_, *this);
        scene_ = &scene;
        hadParent_ = hasParent;
    }

    void disconnect() {
        if (constraint_ && scene_)
            scene_->removeConstraint(*constraint_);
        constraint_.reset();
        scene_ = nullptr;
    }

    void applyDrive() {
        if (!constraint_)
            return;
        const float torque = joint_.driveTorque_;
        for (int i = 3; i < 6; ++i) {
            constraint_->enableMotor(i, torque > 0);
            if (torque <= 0)
                continue;
            constraint_->setServo(i, true);
            // Target 0 is the rest pose, because the two frames coincide there. The default speed
            // of 360 degrees per second becomes about 6.28 rad/s.
            constraint_->setServoTarget(i, 0);
            constraint_->setTargetVelocity(i, radians(std::max(joint_.driveSpeed_, 0.0f)));
            constraint_->setMaxMotorForce(i, torque);
        }
        // A sleeping body would not respond to the changed motor until something else woke it.
        constraint_->getRigidBodyA().activate();
        constraint_->getRigidBodyB().activate();
    }

    float anchorGap() {
        if (!constraint_)
            return 0;
        return jointGap(*constraint_, frameInParent_, lastStep_);
    }

    Vec3 angles() {
        if (!constraint_)
            return Vec3(0);
        // The constraint caches its angles, so they are recomputed from the bodies' current poses
        // before being read.
        constraint_->calculateTransforms();
        const float toDegrees = 180.0f / static_cast<float>(SIMD_PI);
        return Vec3(constraint_->getAngle(0), constraint_->getAngle(1), constraint_->getAngle(2)) *
               toDegrees;
    }

    // Drops the constraint without calling removeConstraint(), unlike disconnect(). The rest
    // frames stay, so the joint can connect again.
    void constraintReleased() override {
        constraint_.reset();
        scene_ = nullptr;
    }

    void afterStep(float dt) override {
        if (!constraint_)
            return;
        lastStep_ = dt;
        if (joint_.projectionMode_ == JointProjectionMode::PositionAndRotation) {
            // Negative tolerances count as 0, and the angle goes over in radians: 10 degrees is
            // about 0.175.
            const ProjectionTolerance tolerance{std::max(joint_.projectionDistance, 0.0f),
                                                radians(std::max(joint_.projectionAngle, 0.0f))};
            projectJoint(*constraint_, frameInParent_, frameInChild_, limits_, tolerance, dt);
        }
        // A resting figure sleeps in its own island, which a kinematic body does not join: wake
        // it when the body it hangs from moves.
        btRigidBody& a = constraint_->getRigidBodyA();
        btRigidBody& b = constraint_->getRigidBodyB();
        if (movingKinematic(a) && !b.isActive())
            b.activate();
        if (movingKinematic(b) && !a.isActive())
            a.activate();
    }

    ConfigurableJoint& joint_;
    PhysicsScene* scene_ = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    JointLimits limits_;
    float lastStep_ = 0;
    bool framesKnown_ = false;
    // Lets connect() tell a joint whose parent has gone from one that was tied to the world from
    // the start.
    bool hadParent_ = false;
    btTransform frameInParent_ = btTransform::getIdentity();
    btTransform frameInChild_ = btTransform::getIdentity();
};

ConfigurableJoint::ConfigurableJoint() : link_(std::make_unique<Link>(*this)) {}

ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::setDrive(float maxTorque, float speedDegrees) {
    // A NaN or infinite torque becomes 0, which switches the motors off.
    driveTorque_ = std::isfinite(maxTorque) ? std::max(maxTorque, 0.0f) : 0.0f;
    driveSpeed_ = std::isfinite(speedDegrees) ? speedDegrees : 0.0f;
    link_->applyDrive();
}

bool ConfigurableJoint::isActing() const {
    return link_->connected();
}

float ConfigurableJoint::anchorGap() const {
    return link_->anchorGap();
}

Vec3 ConfigurableJoint::angles() const {
    return link_->angles();
}

void ConfigurableJoint::onDisable() {
    link_->disconnect();
}

void ConfigurableJoint::fixedUpdate() {
    if (!link_->connected())
        connect();
}

void ConfigurableJoint::connect() {
    Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    if (!own || !own->inWorld())
        return;
    Rigidbody* parentBody = connectedBody.get();
    // A joint whose parent has gone does not fall back to the world.
    if (!parentBody && link_->framesKnown_ && link_->hadParent_)
        return;
    btRigidBody* child = PhysicsScene::bulletBody(*own);
    // Bullet's shared fixed body stands in for the world when there is no parent; its frame is
    // then taken relative to the identity pose.
    btRigidBody* parent =
        parentBody ? PhysicsScene::bulletBody(*parentBody) : &btTypedConstraint::getFixedBody();
    if (!child || !parent || parent == child)
        return;

    if (!link_->framesKnown_) {
        const Node& n = node();
        const Vec3 x = unitOr(axis, Vec3(1, 0, 0));
        // Removes the part of secondaryAxis that lies along x: with x = (1, 0, 0), (0.5, 1, 0)
        // becomes (0, 1, 0).
        Vec3 y = secondaryAxis - glm::dot(secondaryAxis, x) * x;
        // If the two axes are parallel nothing is left, so a perpendicular is derived from kUp, or
        // from the X axis when x is itself nearly vertical and the cross product with kUp would
        // vanish.
        y = unitOr(y, std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(glm::cross(x, kUp), x))
                                           : glm::normalize(glm::cross(Vec3(1, 0, 0), x)));
        const Vec3 z = glm::cross(x, y);
        // btMatrix3x3 takes its values row by row, so this makes x, y and z the columns.
        const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        // The node's scale goes into the anchor here because a btTransform built from position and
        // rotation carries none.
        link_->frameInChild_ = btTransform(basis, toBt(anchor * n.lossyScale()));
        const btTransform world = toBt(n.position(), n.rotation()) * link_->frameInChild_;
        btTransform parentPose = btTransform::getIdentity();
        if (parentBody)
            parentPose = toBt(parentBody->node().position(), parentBody->node().rotation());
        // Expresses the child's joint frame in the parent's space, so both frames coincide now and
        // the angles start at zero. Without rotation, a parent at (0, 2, 0) and an anchor at (0,
        // 1.5, 0) give an origin of (0, -0.5, 0).
        link_->frameInParent_ = parentPose.inverse() * world;
        link_->framesKnown_ = true;
    }
    link_->connect(PhysicsWorld::of(engine()).internals(), *parent, *child, parentBody != nullptr);
}

}  // namespace engine
