#include "engine/physics/primitive_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/bounds.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

namespace {

/// Two radii closer than this (relative) count as one: content scales are typed by hand.
constexpr float kRoundTolerance = 1e-3f;

bool same(float a, float b) {
    return std::abs(a - b) <= kRoundTolerance * std::max(std::abs(a), std::abs(b));
}

/// The half-size a built-in mesh is made with: a mesh with this name and other bounds has been
/// edited and is no longer that solid.
Vec3 builtInExtents(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return {0.5f, 1.0f, 0.5f};
        default:
            return Vec3(0.5f);
    }
}

bool hasBuiltInBounds(const Mesh& mesh, PrimitiveType type) {
    const Bounds& b = mesh.bounds();
    const Vec3 expected = builtInExtents(type);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(b.center[i]) > 1e-4f || std::abs(b.extents[i] - expected[i]) > 1e-4f)
            return false;
    }
    return true;
}

}  // namespace

std::optional<PrimitiveFit> fitPrimitive(const Mesh& mesh, const Vec3& scale) {
    const std::optional<PrimitiveType> type = primitiveFromName(mesh.name());
    if (!type || !hasBuiltInBounds(mesh, *type))
        return std::nullopt;
    const Vec3 s = glm::abs(scale);
    PrimitiveFit fit;
    switch (*type) {
        case PrimitiveType::Cube:
            fit.kind = PrimitiveFit::Kind::Box;
            fit.halfExtents = 0.5f * s;
            return fit;
        case PrimitiveType::Sphere:
            if (!same(s.x, s.y) || !same(s.x, s.z))
                return std::nullopt;
            fit.kind = PrimitiveFit::Kind::Sphere;
            fit.radius = 0.5f * std::max({s.x, s.y, s.z});
            return fit;
        case PrimitiveType::Cylinder:
            if (!same(s.x, s.z))
                return std::nullopt;
            fit.kind = PrimitiveFit::Kind::Cylinder;
            fit.halfExtents = Vec3(0.5f * s.x, s.y, 0.5f * s.x);
            return fit;
        case PrimitiveType::Capsule: {
            if (!same(s.x, s.z))
                return std::nullopt;
            const float radius = 0.5f * s.x;
            const float height = 2.0f * s.y;
            if (height < 2.0f * radius)
                return std::nullopt;  // squashed below its caps: a lens, not a capsule
            fit.kind = PrimitiveFit::Kind::Capsule;
            fit.radius = radius;
            fit.cylinderHeight = height - 2.0f * radius;
            return fit;
        }
        case PrimitiveType::Plane:
        case PrimitiveType::Quad:
            break;
    }
    return std::nullopt;
}

}  // namespace engine
