/*
 * Edits a mesh's vertex streams and index lists, and derives normals and bounds from them.
 * Positions come first: the other streams are measured against their count, and indices are
 * checked against it. The derived data is refreshed only on request, so a changed shape needs
 * recalculateNormals and recalculateBounds after its new positions and triangles. Geometry edits
 * raise the version that tells a drawing backend to upload again.
 */
#include "engine/render/mesh.h"

#include <stdexcept>

#include <glm/geometric.hpp>

namespace engine {

namespace {

template <class V>
void checkStream(const std::vector<V>& stream, const std::vector<Vec3>& positions,
                 const char* what) {
    // An empty stream passes, which is how a caller removes an optional stream.
    if (!stream.empty() && stream.size() != positions.size())
        throw std::invalid_argument(std::string("Mesh: ") + what + " must be empty or one per " +
                                    "vertex (" + std::to_string(stream.size()) + " for " +
                                    std::to_string(positions.size()) + " vertices)");
}

}  // namespace

void Mesh::setPositions(std::vector<Vec3> positions) {
    positions_ = std::move(positions);
    ++version_;
}

void Mesh::setNormals(std::vector<Vec3> normals) {
    checkStream(normals, positions_, "normals");
    normals_ = std::move(normals);
    ++version_;
}

void Mesh::setUvs(std::vector<Vec2> uvs) {
    checkStream(uvs, positions_, "uvs");
    uvs_ = std::move(uvs);
    ++version_;
}

void Mesh::setColors(std::vector<Color> colors) {
    checkStream(colors, positions_, "colours");
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::setSubMeshCount(int count) {
    subMeshes_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    ++version_;
}

const std::vector<std::uint32_t>& Mesh::triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Mesh: no sub-mesh " + std::to_string(subMesh));
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::allTriangles() const {
    std::vector<std::uint32_t> out;
    // Sub-meshes index the same vertex streams, so their lists join without any offset.
    for (const auto& s : subMeshes_)
        out.insert(out.end(), s.begin(), s.end());
    return out;
}

void Mesh::setTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    // The checks run before the first write, so a refused call leaves the mesh as it was. With 4
    // vertices, indices 0 to 3 pass and 4 throws.
    if (subMesh < 0)
        throw std::invalid_argument("Mesh: negative sub-mesh index");
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("Mesh: " + std::to_string(indices.size()) +
                                    " indices do not make whole triangles");
    for (std::uint32_t i : indices)
        if (i >= positions_.size())
            throw std::invalid_argument("Mesh: index " + std::to_string(i) + " past the " +
                                        std::to_string(positions_.size()) + " vertices");
    // Setting sub-mesh 2 on a mesh that has one grows the list to three, with sub-mesh 1 left
    // empty.
    if (subMesh >= subMeshCount())
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    // New triangles may open the surface; whoever closed it says so again.
    enclosesVolume_ = false;
    ++version_;
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> sums(positions_.size(), Vec3(0.0f));
    for (const auto& indices : subMeshes_) {
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vec3& a = positions_[indices[t]];
            const Vec3& b = positions_[indices[t + 1]];
            const Vec3& c = positions_[indices[t + 2]];
            // Twice the area in length: larger faces weigh more.
            const Vec3 face = glm::cross(b - a, c - a);
            for (std::size_t k = 0; k < 3; ++k)
                sums[indices[t + k]] += face;
        }
    }
    for (Vec3& n : sums) {
        // The sum is also zero when opposite faces cancel out; dividing by that length would give
        // NaN.
        const float length = glm::length(n);
        n = length > 0.0f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(sums);
    ++version_;
}

void Mesh::recalculateBounds() {
    if (positions_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from a real vertex, not the origin, keeps the box tight round a mesh that lies away
    // from zero.
    Vec3 lo = positions_.front();
    Vec3 hi = lo;
    for (const Vec3& p : positions_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    bounds_ = Bounds{};
    enclosesVolume_ = false;
    ++version_;
}

}  // namespace engine
