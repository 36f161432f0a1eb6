/*
 * Stores a box's size and centre, calls shapeChanged() after each set, and copies both into a
 * ColliderShape on request.
 */
#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

void BoxCollider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    s.center = center_;
    return s;
}

}  // namespace engine
