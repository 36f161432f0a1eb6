#include "engine/physics/internal/kinematic_world.h"

#include <cstring>

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

namespace {

bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

bool sameBits(const btTransform& a, const btTransform& b) {
    for (int row = 0; row < 3; ++row)
        if (!sameBits(a.getBasis()[row], b.getBasis()[row]))
            return false;
    return sameBits(a.getOrigin(), b.getOrigin());
}

bool unchangedSince(const btRigidBody& body, const btScalar step, const auto& saved) {
    return saved.body == &body && saved.step == step && !body.getMotionState() &&
           sameBits(body.getWorldTransform(), saved.pose) &&
           sameBits(body.getInterpolationWorldTransform(), saved.pose) &&
           sameBits(body.getLinearVelocity(), saved.linear) &&
           sameBits(body.getInterpolationLinearVelocity(), saved.linear) &&
           sameBits(body.getAngularVelocity(), saved.angular) &&
           sameBits(body.getInterpolationAngularVelocity(), saved.angular);
}

}  // namespace

void KinematicWorld::saveKinematicState(btScalar timeStep) {
    // The same bodies as Bullet's own pass: every awake kinematic one.
    if (timeStep == btScalar(0))
        return;  // Bullet changes nothing either
    saved_.resize(static_cast<std::size_t>(m_collisionObjects.size()));
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
            continue;
        Saved& saved = saved_[static_cast<std::size_t>(i)];
        if (unchangedSince(*body, timeStep, saved))
            continue;
        // Only an update from a body standing still can stand for the next: one that moved
        // gave the velocity of that move.
        const bool still =
            sameBits(body->getInterpolationWorldTransform(), body->getWorldTransform());
        body->saveKinematicState(timeStep);
        if (still)
            saved = {body, timeStep, body->getWorldTransform(), body->getLinearVelocity(),
                     body->getAngularVelocity()};
        else
            saved.body = nullptr;
    }
}

void KinematicWorld::placeAabb(btCollisionObject& object) {
    updateSingleAabb(&object);
    if (!object.isKinematicObject())
        return;  // a dynamic body's box also covers its motion, which the step adds
    const int i = object.getWorldArrayIndex();
    if (i < 0)
        return;
    if (placed_.size() <= static_cast<std::size_t>(i))
        placed_.resize(static_cast<std::size_t>(i) + 1);
    placed_[static_cast<std::size_t>(i)] = {&object, object.getCollisionShape(),
                                            object.getWorldTransform(), step_};
}

bool KinematicWorld::placedThisStepAt(const btCollisionObject& object,
                                      const btTransform& pose) const {
    const int i = object.getWorldArrayIndex();
    if (i < 0 || static_cast<std::size_t>(i) >= placed_.size())
        return false;
    const Placed& p = placed_[static_cast<std::size_t>(i)];
    return p.step == step_ && p.object == &object && p.shape == object.getCollisionShape() &&
           object.isKinematicObject() && sameBits(p.pose, pose) &&
           sameBits(object.getWorldTransform(), pose);
}

void KinematicWorld::updateAabbs() {
    // Bullet's pass, less the kinematic objects whose box placeAabb set this step from the
    // pose and shape they still have. A body that stays put without being placed again is
    // updated as before, which keeps it among the broadphase's moving objects as it was.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive())
            continue;
        if (static_cast<std::size_t>(i) < placed_.size()) {
            const Placed& p = placed_[static_cast<std::size_t>(i)];
            if (p.step == step_ && p.object == object && p.shape == object->getCollisionShape() &&
                object->isKinematicObject() && sameBits(object->getWorldTransform(), p.pose))
                continue;
        }
        updateSingleAabb(object);
    }
    ++step_;
}

}  // namespace engine
