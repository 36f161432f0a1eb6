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

}  // namespace engine
