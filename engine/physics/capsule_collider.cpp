/*
 * Keeps a capsule's measurements, calls shapeChanged() after each set, and copies them into a
 * ColliderShape in shape().
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // An axis outside 0 to 2 goes to the nearest end: 5 becomes 2 (Z), -1 becomes 0 (X).
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

void CapsuleCollider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    s.center = center_;
    return s;
}

}  // namespace engine
