#pragma once

#include <memory>
#include <optional>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// The two halves of a mesh cut by a plane. Each keeps the source's sub-meshes, in order, and has
/// one more, last sub-mesh holding the cut face (empty when the cut crossed no closed outline,
/// as for an open sheet).
struct MeshHulls {
    /// The part on the side the plane's normal points to.
    std::shared_ptr<Mesh> upper;
    std::shared_ptr<Mesh> lower;
};

/// Cuts `mesh` by the plane through `point` with normal `normal` (both in the mesh's space; the
/// normal need not be unit). Triangles across the plane are split; the new vertices on cut edges
/// get positions, normals, uvs and colours interpolated along the edge. The cut face of each hull
/// is filled from the cut outlines (holes and separate pieces included), faces outwards from its
/// hull, has the plane's normal (negated for the upper hull) and uvs that span the cut face's box
/// in 0..1, keeping its aspect. Points within a millionth of the mesh's size of the plane count
/// as on it. Nothing when the plane misses the mesh (no triangle vertex strictly on each side),
/// for a zero normal, or for a mesh without triangles.
std::optional<MeshHulls> sliceMesh(const Mesh& mesh, const Vec3& point, const Vec3& normal);

}  // namespace engine
