#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class VertexPath;

/// The shape of a road extruded along a path.
struct RoadMeshSettings {
    /// Metres from edge to edge.
    float roadWidth = 1.0f;
    /// Metres from the top surface down to the bottom one.
    float thickness = 0.15f;
    /// Keep the top level across (edges at the same height) instead of tilting with the path's
    /// normals.
    bool flattenSurface = false;
    /// Texture repeats per metre along the road (v of the top and bottom faces).
    float textureTiling = 1.0f;
};

/// Sub-meshes of a road mesh, one material slot each.
enum class RoadSubMesh { Top = 0, Bottom = 1, Sides = 2 };

/// Fills `mesh` with a road along `path`: for every path vertex a cross-section `roadWidth` wide
/// and `thickness` deep, with the top face (sub-mesh 0, facing the path's normal), the bottom
/// face (1, facing away) and the two sides (2, facing left and right). The ends stay open. Top
/// and bottom uvs: u 0 on the left edge to 1 on the right, v = distance along the path ×
/// textureTiling; sides: u 0 at the top to 1 at the bottom, v the same. Positions are turned
/// into the mesh's own space by `worldToMesh` (the inverse of its holder's world matrix).
/// Normals and bounds are set. A path of fewer than two vertices gives an empty mesh.
void fillRoadMesh(Mesh& mesh, const VertexPath& path, const RoadMeshSettings& settings,
                  const Mat4& worldToMesh = Mat4(1.0f));
/// A new mesh filled as fillRoadMesh does.
std::shared_ptr<Mesh> buildRoadMesh(const VertexPath& path, const RoadMeshSettings& settings,
                                    const Mat4& worldToMesh = Mat4(1.0f));

}  // namespace engine
