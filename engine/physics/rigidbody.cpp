/*
 * Keeps a body's settings in its own fields and passes them on to Bullet while the body holds a
 * slot in the physics scene. Enabling asks the scene to add the body and disabling to remove it;
 * nothing here assigns the slot or the scene pointer, which PhysicsScene can reach as a friend.
 * Without a slot, setters just store and pose calls go to the node. With one, settings go through
 * the scene, while velocities and forces act on the Bullet body directly, and only if it is
 * dynamic.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

// A body destroyed while it still holds a slot takes itself out, so the scene is not left with a
// slot for a dead component.
Rigidbody::~Rigidbody() {
    if (world_ && slot_)
        world_->removeBody(*this);
}

void Rigidbody::onEnable() {
    // The first body enabled also creates the engine's physics world if there is none yet.
    PhysicsWorld::of(engine()).internals().addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_)
        world_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
    // Mass must stay above zero because Bullet treats a body of mass 0 as static; setMass(0)
    // stores 1e-7.
    mass_ = std::max(mass, 1e-7f);
    if (slot_)
        world_->applySettings(*slot_);
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (slot_)
        world_->applySettings(*slot_);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    if (slot_)
        world_->applySettings(*slot_);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (slot_)
        world_->applySettings(*slot_);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    // Without this return, setting true again would wipe a velocity stored since the body became
    // kinematic.
    if (isKinematic_ == kinematic)
        return;
    isKinematic_ = kinematic;
    if (kinematic)
        velocity_ = angularVelocity_ = Vec3(0, 0, 0);
    if (slot_)
        world_->applyKinematic(*slot_);
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (slot_)
        world_->applySettings(*slot_);
}

bool Rigidbody::freezeRotation() const {
    return hasConstraint(constraints_, RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::setFreezeRotation(bool freeze) {
    const unsigned rotation = static_cast<unsigned>(RigidbodyConstraints::FreezeRotation);
    const unsigned bits = static_cast<unsigned>(constraints_);
    // Only the rotation bits change, so frozen position axes survive. Passing false also releases
    // rotation axes that were frozen one by one.
    setConstraints(static_cast<RigidbodyConstraints>(freeze ? bits | rotation : bits & ~rotation));
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    if (slot_)
        world_->applySettings(*slot_);
}

Vec3 Rigidbody::velocity() const {
    if (slot_ && !isKinematic_)
        return toVec3(slot_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vec3& velocity) {
    // Stored in every case, since a kinematic body or one without a slot has no other place to
    // keep it.
    velocity_ = velocity;
    if (slot_ && !isKinematic_) {
        slot_->body->setLinearVelocity(toBt(velocity));
        // Bullet does not wake a sleeping body when its velocity is set, so without this the body
        // would stay put.
        slot_->body->activate();
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (slot_ && !isKinematic_)
        return toVec3(slot_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& velocity) {
    angularVelocity_ = velocity;
    if (slot_ && !isKinematic_) {
        slot_->body->setAngularVelocity(toBt(velocity));
        slot_->body->activate();
    }
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    // A push on a body without a slot is dropped, not kept for when it enters the world.
    if (!slot_ || isKinematic_)
        return;
    btRigidBody& b = *slot_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 m/s^2 on 2 kg is
            // applied as 6 N, and a 0.02 s step adds 0.06 m/s.
            b.applyCentralForce(toBt(force * mass_));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            // setLinearVelocity ignores the linear factor, unlike Bullet's force and impulse
            // calls, so it is applied by hand to keep locked axes still.
            b.setLinearVelocity(b.getLinearVelocity() + toBt(force) * b.getLinearFactor());
            break;
    }
    b.activate();
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!slot_ || isKinematic_)
        return;
    btRigidBody& b = *slot_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(toBt(torque));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::Acceleration:
            // Written as a speed change for one fixed step, which needs no inertia tensor: 5
            // rad/s^2 over 0.02 s adds 0.1 rad/s at once.
            b.setAngularVelocity(b.getAngularVelocity() +
                                 toBt(torque) * Time::kFixedDeltaTime * b.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + toBt(torque) * b.getAngularFactor());
            break;
    }
    b.activate();
}

Vec3 Rigidbody::position() const {
    // A slot alone is not enough: until its inWorld flag is set, the node's pose is the one to
    // report.
    if (slot_ && slot_->inWorld)
        return toVec3(slot_->body->getWorldTransform().getOrigin());
    return node().position();
}

Quat Rigidbody::rotation() const {
    if (slot_ && slot_->inWorld)
        return toQuat(slot_->body->getWorldTransform().getRotation());
    return node().rotation();
}

void Rigidbody::movePosition(const Vec3& position) {
    if (slot_) {
        // Only a request is recorded, so position() does not jump to the target here. Position and
        // rotation have separate fields, so both can be requested for the same step.
        slot_->movePosition = position;
        world_->moveRequested(*slot_);
    } else {
        node().setPosition(position);
    }
}

void Rigidbody::moveRotation(const Quat& rotation) {
    if (slot_) {
        slot_->moveRotation = rotation;
        world_->moveRequested(*slot_);
    } else {
        node().setRotation(rotation);
    }
}

Vec3 Rigidbody::inertiaTensor() const {
    if (!slot_ || !slot_->inWorld || isKinematic_)
        return Vec3(0.0f);
    return toVec3(slot_->body->getLocalInertia());
}

bool Rigidbody::isSleeping() const {
    return slot_ && !isKinematic_ && slot_->inWorld &&
           slot_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (!slot_ || isKinematic_)
        return;
    // Velocities are cleared first, because Bullet keeps them through sleep and the body would
    // move off with them on waking.
    slot_->body->setLinearVelocity(btVector3(0, 0, 0));
    slot_->body->setAngularVelocity(btVector3(0, 0, 0));
    slot_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (slot_ && !isKinematic_)
        slot_->body->activate(true);
}

}  // namespace engine
