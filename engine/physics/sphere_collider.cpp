/*
 * Holds a sphere's radius and centre, calls shapeChanged() after either is set, and hands both out
 * as a ColliderShape by value.
 */
#include "engine/physics/sphere_collider.h"

namespace engine {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    s.center = center_;
    return s;
}

}  // namespace engine
