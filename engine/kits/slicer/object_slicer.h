#pragma once

#include <memory>
#include <optional>

#include "engine/core/math.h"
#include "engine/kits/slicer/slice_result.h"
#include "engine/render/material.h"

namespace engine {

class SceneObject;

/// Cuts the mesh of `object`'s MeshFilter by the world plane through `worldPoint` with normal
/// `worldNormal` (the object's scale, rotation and position are taken into account). The object
/// itself is not changed. `cutMaterial` is the cut face's material unless the hull is made with
/// another. Nothing when the object has no filter or mesh, or the plane misses the mesh.
std::optional<SliceResult> sliceObject(const SceneObject& object, const Vec3& worldPoint,
                                       const Vec3& worldNormal,
                                       std::shared_ptr<const Material> cutMaterial = nullptr);

}  // namespace engine
