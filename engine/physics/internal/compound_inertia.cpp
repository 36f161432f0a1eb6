/*
 * Computes a compound's diagonal inertia from its child shapes. shapeVolume supplies the weights
 * by which compoundInertia divides the mass; the children's centre of mass follows from those
 * shares, and each child's own inertia is then rotated, shifted to that centre and summed.
 */
#include "engine/physics/internal/compound_inertia.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btMatrix3x3.h>

namespace engine {

namespace {

constexpr btScalar kPi = btScalar(3.14159265358979);

}  // namespace

btScalar shapeVolume(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // Half extents of 0.5, 1 and 2 make a 1 by 2 by 4 box, so the volume is 8.
            return 8 * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            return btScalar(4) / 3 * kPi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btScalar r = capsule.getRadius();
            // The two caps form one full sphere, and getHalfHeight covers only the straight part
            // between them. Radius 1 and half height 1 give pi * (4/3 + 2), about 10.47.
            return kPi * r * r * (btScalar(4) / 3 * r + 2 * capsule.getHalfHeight());
        }
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto& cylinder = static_cast<const btCylinderShape&>(shape);
            const btVector3 h = cylinder.getHalfExtentsWithMargin();
            // The half extents are indexed by the up axis because Bullet's cylinders can lie along
            // X, Y or Z.
            const int up = cylinder.getUpAxis();
            const btScalar r = cylinder.getRadius();
            return kPi * r * r * 2 * h[up];
        }
        default: {
            btVector3 lo, hi;
            shape.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            return size.x() * size.y() * size.z();
        }
    }
}

// The mass must not be zero, because the centre is divided by it.
btVector3 compoundInertia(const btCompoundShape& compound, btScalar mass) {
    const int count = compound.getNumChildShapes();
    btScalar total = 0;
    for (int i = 0; i < count; ++i)
        total += shapeVolume(*compound.getChildShape(i));
    // Children without volume (a flat quad) share the mass evenly instead.
    const auto massOf = [&](int i) {
        // With volumes 1 and 3 and a mass of 8, the children get 2 and 6.
        const btScalar share =
            total > 0 ? shapeVolume(*compound.getChildShape(i)) / total : btScalar(1) / count;
        return mass * share;
    };
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < count; ++i)
        centre += compound.getChildTransform(i).getOrigin() * massOf(i);
    // The shares add up to the mass, so this turns the weighted sum into the average position.
    centre /= mass;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const btScalar m = massOf(i);
        btVector3 own(0, 0, 0);
        // Bullet gives this about the child's own origin and axes, hence the rotation and shift
        // that follow.
        compound.getChildShape(i)->calculateLocalInertia(m, own);
        const btTransform& pose = compound.getChildTransform(i);
        const btMatrix3x3& r = pose.getBasis();
        // Turned into the compound's frame, then moved off the common centre (parallel axes).
        tensor += r.scaled(own) * r.transpose();
        const btVector3 d = pose.getOrigin() - centre;
        const btScalar d2 = d.length2();
        // Adds m * (d2 * identity - d * dT). For m = 2 and d = (3, 0, 0) the diagonal grows by (0,
        // 18, 18): an offset along X adds nothing to spin about X.
        tensor += btMatrix3x3(m * (d2 - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                              -m * d.y() * d.x(), m * (d2 - d.y() * d.y()), -m * d.y() * d.z(),
                              -m * d.z() * d.x(), -m * d.z() * d.y(), m * (d2 - d.z() * d.z()));
    }
    return {tensor[0][0], tensor[1][1], tensor[2][2]};
}

}  // namespace engine
