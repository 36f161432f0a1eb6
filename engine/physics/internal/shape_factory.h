#pragma once

// Private to engine/physics: Bullet shapes made from a collider's description.

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btTransform.h>

#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace engine {

/// A triangle mesh as Bullet reads it: scaled vertices, three per triangle of indices.
struct TriangleArrays {
    std::vector<btScalar> vertices;
    std::vector<int> indices;

    friend bool operator==(const TriangleArrays&, const TriangleArrays&) = default;
};

/// Triangle data a Bullet triangle-mesh shape points into; it owns the arrays.
class TriangleData : public btTriangleIndexVertexArray {
  public:
    explicit TriangleData(TriangleArrays arrays);

    const TriangleArrays& arrays() const { return arrays_; }

  private:
    TriangleArrays arrays_;
};

/// A shape ready for Bullet: centred on the collider's centre, scale baked in. The shape (and
/// the triangles it reads) may be shared with other colliders through the scene's shape cache:
/// nothing changes a shape once it is built.
struct BuiltShape {
    std::shared_ptr<btCollisionShape> shape;  // null: nothing to collide with
    std::shared_ptr<TriangleData> triangles;  // for a triangle mesh
    /// From the node's (unscaled) frame to the shape's: the scaled centre.
    btTransform offset = btTransform::getIdentity();
    bool triangleMesh = false;
};

/// `mesh`'s triangles (every sub-mesh) under `scale`; empty arrays when it has none.
TriangleArrays triangleArrays(const Mesh& mesh, const Vec3& scale);
/// A BVH triangle-mesh shape over `arrays`, with no offset, and its edge map: `baked` when one
/// was computed ahead for these arrays, else computed now.
BuiltShape triangleShape(TriangleArrays arrays, std::unique_ptr<btTriangleInfoMap> baked = nullptr);

/// Builds `desc` scaled by `scale` (the node's lossy scale).
BuiltShape buildShape(const ColliderShape& desc, const Vec3& scale);

/// An upright capsule for a character mover: radius scaled by the larger of |X| and |Z|,
/// height by |Y|; its offset is the scaled centre without the node's rotation.
BuiltShape buildMoverShape(float radius, float height, const Vec3& center, const Vec3& scale);

}  // namespace engine
