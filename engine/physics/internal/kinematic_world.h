#pragma once

// Private to engine/physics: the Bullet world, less its repeated work for kinematic bodies.

#include <cstdint>
#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btTransform.h>

namespace engine {

/// Before each step Bullet works out every awake kinematic body's velocity from where it was
/// to where it is now, one rotation difference each, though most of them (doors, triggers on
/// the course) stand still. This skips a body that stood still at its last update and still
/// has, bit for bit, the pose and velocities that update left: the same sums from the same
/// numbers would give the same numbers again.
///
/// And Bullet sets the box of every awake object at the start of each step, kinematic ones
/// included, though the scene's sync has just set the box of each kinematic object it moved
/// (queries before the step need it there): the step leaves those alone while they stay put.
class KinematicWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Sets `object`'s box in the broadphase now, from its pose and shape.
    void placeAabb(btCollisionObject& object);
    /// True when placeAabb set kinematic `object`'s box this step from `pose`, and the object
    /// still has that pose and shape: placing it again would change nothing.
    bool placedThisStepAt(const btCollisionObject& object, const btTransform& pose) const;

  protected:
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

  private:
    /// A body's state right after Bullet last updated it standing still, by its place in the
    /// world's list (whose owner may have changed since, hence the pointer; null: none).
    struct Saved {
        const btRigidBody* body = nullptr;
        btScalar step = 0;
        btTransform pose;
        btVector3 linear;
        btVector3 angular;
    };

    /// A kinematic object's box as placeAabb set it since the last step, by its place in the
    /// world's list.
    struct Placed {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        btTransform pose;
        std::uint64_t step = 0;
    };

    std::vector<Saved> saved_;
    std::vector<Placed> placed_;
    std::uint64_t step_ = 1;  // counts the steps' box updates
};

}  // namespace engine
