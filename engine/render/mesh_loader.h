#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

class ContentLibrary;

/// Content folder of the built-in shapes: "Primitives/Cube", "Primitives/Sphere", ... (see
/// PrimitiveType); they need no file.
inline constexpr std::string_view kPrimitivesFolder = "Primitives/";

/// The mesh named `name`: a built-in shape, or `<content>/<name>.mesh.json`:
///
///     {"positions": [[0, 0, 0], [0, 1, 0], [1, 0, 0]],
///      "normals": [[0, 0, -1], ...],     // optional; recalculated when absent
///      "uvs": [[0, 0], ...],             // optional
///      "colors": [[1, 1, 1, 1], ...],    // optional
///      "subMeshes": [[0, 1, 2]]}         // index lists, three per triangle, clockwise in front
///
/// Bounds are recalculated. A bad field is a ContentError naming the file and the field.
std::shared_ptr<const Mesh> loadMesh(ContentLibrary& library, const std::string& name);

}  // namespace engine
