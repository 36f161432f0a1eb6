#pragma once

// Private to engine/physics: what the broadphase filter and the queries read from a Bullet
// object's user pointer.

#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

/// The broadphase's view of one Bullet object: a standalone collider or a body's compound.
struct PhysicsProxy {
    enum class Kind : std::uint8_t { Collider, Body };

    explicit PhysicsProxy(Kind k) : kind(k) {}

    Kind kind;
    /// Bit per layer of the collider(s) in this object.
    std::uint32_t layerBits = 0;
    /// Layers that at least one of those layers meets (layer matrix).
    std::uint32_t meetsBits = 0;
    /// Same non-null value for every Bullet object of one body: such objects never meet.
    const void* bodyId = nullptr;
    bool trigger = false;
    /// On a body (kinematic or not) or a character mover.
    bool hasBody = false;
    /// On a body that is not kinematic.
    bool dynamic = false;
};

inline PhysicsProxy* proxyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

inline PhysicsProxy* proxyOf(const btBroadphaseProxy* proxy) {
    return proxy ? proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

/// The contact rules of the world, before layers: two triggers never meet; a trigger needs a
/// body on one side; two solids need a non-kinematic body on one side; one body never meets
/// itself.
inline bool proxiesMeet(const PhysicsProxy& a, const PhysicsProxy& b) {
    if (a.bodyId && a.bodyId == b.bodyId)
        return false;
    if ((a.layerBits & b.meetsBits) == 0 || (b.layerBits & a.meetsBits) == 0)
        return false;
    if (a.trigger && b.trigger)
        return false;
    if (a.trigger || b.trigger)
        return a.hasBody || b.hasBody;
    return a.dynamic || b.dynamic;
}

}  // namespace engine
