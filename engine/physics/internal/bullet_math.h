/*
 * Converts vectors, quaternions and poses between the two libraries component by component, with
 * no change of axes or scale.
 */
#pragma once

// Private to engine/physics: conversions between the engine's math types and Bullet's.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

inline Vec3 toVec3(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// Quat's constructor takes w first while btQuaternion's takes it last; keeping the same order
// would give a different rotation.
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

inline btTransform toBt(const Vec3& position, const Quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

}  // namespace engine
