#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

/// The built-in shapes, at their usual sizes, centred on the origin:
/// Cube 1 x 1 x 1; Sphere diameter 1; Capsule height 2 (along Y), radius 0.5; Cylinder height 2
/// (along Y), diameter 1; Plane 10 x 10 in XZ facing +Y; Quad 1 x 1 in XY facing -Z (towards a
/// camera that looks along +Z). One sub-mesh, with normals and uvs.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// A new mesh of the shape, named as primitiveName gives.
std::shared_ptr<Mesh> createPrimitiveMesh(PrimitiveType type);

/// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad".
std::string_view primitiveName(PrimitiveType type);
/// The shape of a name primitiveName gives, or nothing.
std::optional<PrimitiveType> primitiveFromName(std::string_view name);

}  // namespace engine
