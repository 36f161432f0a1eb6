#pragma once

// Private to engine/physics: Bullet shapes made from a collider's description.

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btTransform.h>

#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace engine {

/// Triangle data a Bullet triangle-mesh shape points into; it owns the arrays.
class TriangleData : public btTriangleIndexVertexArray {
  public:
    TriangleData(std::vector<btScalar> vertices, std::vector<int> indices);

  private:
    std::vector<btScalar> vertices_;
    std::vector<int> indices_;
};

/// A shape ready for Bullet: centred on the collider's centre, scale baked in.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;  // null: nothing to collide with
    std::unique_ptr<TriangleData> triangles;  // for a triangle mesh
    /// From the node's (unscaled) frame to the shape's: the scaled centre.
    btTransform offset = btTransform::getIdentity();
    bool triangleMesh = false;
};

/// Builds `desc` scaled by `scale` (the node's lossy scale).
BuiltShape buildShape(const ColliderShape& desc, const Vec3& scale);

/// An upright capsule for a character mover: radius scaled by the larger of |X| and |Z|,
/// height by |Y|; its offset is the scaled centre without the node's rotation.
BuiltShape buildMoverShape(float radius, float height, const Vec3& center, const Vec3& scale);

}  // namespace engine
