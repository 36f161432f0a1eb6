#pragma once

#include <optional>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// A built-in mesh under a scale, as the exact solid it stands for. A convex collider on a
/// built-in cube, sphere, capsule or cylinder collides as that solid instead of a hull of its
/// vertices: cheaper for Bullet, and round things roll on a true curve instead of facets.
struct PrimitiveFit {
    enum class Kind { Box, Sphere, Capsule, Cylinder };

    Kind kind = Kind::Box;
    /// Box: half edge lengths. Cylinder: (radius, half height, radius), upright along Y.
    Vec3 halfExtents{0.0f};
    /// Sphere and capsule radius.
    float radius = 0.0f;
    /// Capsule: length of the straight part between the caps, along Y.
    float cylinderHeight = 0.0f;
};

/// The solid `mesh` is under `scale` (the node's lossy scale), or nothing when the mesh is not a
/// built-in one (a loaded or sliced mesh, or a built-in one whose vertices were changed) or the
/// scale stretches a round one into something no Bullet primitive describes (an egg, an
/// elliptic cylinder). Flat built-ins (plane, quad) are left to the hull.
std::optional<PrimitiveFit> fitPrimitive(const Mesh& mesh, const Vec3& scale);

}  // namespace engine
