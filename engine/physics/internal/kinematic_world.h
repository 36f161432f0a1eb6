#pragma once

// Private to engine/physics: the Bullet world, less its work for kinematic bodies at rest.

#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btTransform.h>

namespace engine {

/// Before each step Bullet works out every awake kinematic body's velocity from where it was
/// to where it is now, one rotation difference each, though most of them (doors, triggers on
/// the course) stand still. This skips a body that stood still at its last update and still
/// has, bit for bit, the pose and velocities that update left: the same sums from the same
/// numbers would give the same numbers again.
class KinematicWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void saveKinematicState(btScalar timeStep) override;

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

    std::vector<Saved> saved_;
};

}  // namespace engine
