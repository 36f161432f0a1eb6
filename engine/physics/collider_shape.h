#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// The geometry a collider asks the physics world for, in its node's local space before the
/// node's scale is applied. Plain data: each collider type fills the fields it uses.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

    Kind kind = Kind::None;
    /// Local offset of the shape's centre from the node's origin.
    Vec3 center{0, 0, 0};
    /// Box: full edge lengths.
    Vec3 size{1, 1, 1};
    /// Sphere and capsule radius.
    float radius = 0.5f;
    /// Capsule: length from end to end, caps included.
    float height = 2.0f;
    /// Capsule: its long axis, 0 = X, 1 = Y, 2 = Z.
    int axis = 1;
    /// Mesh kinds: the vertices (and, for a triangle mesh, the triangles).
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
