#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

/// Triangle geometry: vertex streams (positions; normals, uvs and colours optional, each either
/// empty or one per vertex) and one index list per sub-mesh (sub-mesh i is drawn with material i).
/// A front face winds clockwise seen from the front, so its normal is cross(b - a, c - a) in
/// our left-handed frame. Shared as `std::shared_ptr<Mesh>` (run-time meshes: road, hulls) or
/// `std::shared_ptr<const Mesh>` (content); copying makes an independent mesh.
class Mesh {
  public:
    Mesh() = default;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    int vertexCount() const { return static_cast<int>(positions_.size()); }
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    /// New positions; bounds are not recalculated (call recalculateBounds).
    void setPositions(std::vector<Vec3> positions);
    /// Empty, or exactly one per vertex (std::invalid_argument otherwise).
    void setNormals(std::vector<Vec3> normals);
    void setUvs(std::vector<Vec2> uvs);
    void setColors(std::vector<Color> colors);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Adds empty sub-meshes or drops the last ones.
    void setSubMeshCount(int count);
    /// Indices of one sub-mesh, three per triangle.
    const std::vector<std::uint32_t>& triangles(int subMesh = 0) const;
    /// Every sub-mesh's indices, in sub-mesh order.
    std::vector<std::uint32_t> allTriangles() const;
    /// Replaces a sub-mesh's indices, adding sub-meshes up to `subMesh` if needed. Throws
    /// std::invalid_argument for a count that is not a multiple of 3 or an index past the
    /// vertices.
    void setTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);

    /// Local-space box of the vertices, as last recalculated or set.
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& bounds) { bounds_ = bounds; }
    /// Smooth normals: each vertex gets the normalised, area-weighted sum of the face normals of
    /// the triangles that use it (vertices used by no triangle get +Y).
    void recalculateNormals();
    /// The box round every position (an empty mesh: a zero box at the origin).
    void recalculateBounds();

    /// True when the surface closes round its volume (or nearly: light slipping in through a
    /// road's open ends only goes on under the road): then every ray of light that crosses the
    /// mesh enters through a face turned towards the light, and those faces alone throw its
    /// whole shadow. False by default and after new triangles or clear(): a plane or an open
    /// shell throws shadows from either side.
    bool enclosesVolume() const { return enclosesVolume_; }
    void setEnclosesVolume(bool encloses) { enclosesVolume_ = encloses; }

    /// Drops every vertex and triangle (one empty sub-mesh is left).
    void clear();

    /// Bumped by every change, so a drawing backend knows when to upload again.
    std::uint64_t version() const { return version_; }

  private:
    std::string name_;
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    Bounds bounds_;
    bool enclosesVolume_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace engine
