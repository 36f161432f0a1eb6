#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsScene;
struct BodySlot;

/// A rigid body: the colliders on its object and on descendants without a body of their own
/// move with it as one. A dynamic body is moved by the physics step, which writes its world
/// pose back to its node; a kinematic body follows its node (or movePosition) and pushes dynamic
/// bodies without being pushed. Setting the node's pose of a dynamic body teleports it.
class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    /// Kilograms, > 0. Default 1.
    float mass() const { return mass_; }
    void setMass(float mass);
    /// Linear damping per second (0 = none). Default 0.
    float drag() const { return drag_; }
    void setDrag(float drag);
    /// Angular damping per second. Default 0.05.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    /// Default true.
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// Default false. Turning kinematic keeps the pose and drops the velocity.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    /// Default None.
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints constraints);
    /// All three rotation axes frozen.
    bool freezeRotation() const;
    void setFreezeRotation(bool freeze);
    /// Default Discrete.
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    /// World velocity in m/s. A kinematic body reports the value last set, which it ignores.
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    /// World angular velocity in radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);

    /// Pushes a dynamic body through its centre (see ForceMode); kinematic bodies ignore it.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns a dynamic body (torque in N m, or per mode as addForce).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// The body's world pose as the physics world has it.
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the body to `position` during the next physics step; a kinematic body sweeps there
    /// and pushes what is in the way. The node follows after the step.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    /// Diagonal of the inertia tensor about the node's origin, in its frame (kg m^2), as the
    /// physics world last set it from the colliders; zero before the body's first step.
    Vec3 inertiaTensor() const;

    /// True while a dynamic body rests and is not simulated.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    /// True while the body is part of the physics world (enabled, on an active object).
    bool inWorld() const { return slot_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsScene;

    PhysicsScene* world_ = nullptr;
    BodySlot* slot_ = nullptr;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    Vec3 velocity_{0, 0, 0};         // kept while out of the world
    Vec3 angularVelocity_{0, 0, 0};  // kept while out of the world
};

}  // namespace engine
