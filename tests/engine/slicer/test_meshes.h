#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace slicer_test {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

/// Builds meshes from flat quads, each with its own four corners (split vertices, as modelled
/// content has them), wound so that cross(b - a, c - a) points along the given outward normal.
class MeshMaker {
  public:
    /// Corners in order round the quad; uv = (dot(p - corner0, uAxis), dot(p - corner0, vAxis)),
    /// so every point on the quad, cut vertices included, obeys the same rule.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& outward, int subMesh = 0) {
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0)
            std::swap(b, d);
        const Vec3 uAxis = glm::normalize(b - a);
        const Vec3 vAxis = glm::cross(glm::normalize(outward), uAxis);
        const auto base = static_cast<std::uint32_t>(positions_.size());
        for (const Vec3& p : {a, b, c, d}) {
            positions_.push_back(p);
            normals_.push_back(glm::normalize(outward));
            uvs_.push_back({glm::dot(p - a, uAxis), glm::dot(p - a, vAxis)});
        }
        if (subMeshes_.size() <= static_cast<std::size_t>(subMesh))
            subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
        auto& tris = subMeshes_[static_cast<std::size_t>(subMesh)];
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            tris.push_back(base + i);
    }

    /// An axis-aligned box; the +Y face goes to `topSubMesh`.
    void box(const Vec3& center, const Vec3& half, int topSubMesh = 0) {
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                Vec3 n(0.0f);
                n[axis] = sign;
                Vec3 s(0.0f), t(0.0f);
                s[(axis + 1) % 3] = half[(axis + 1) % 3];
                t[(axis + 2) % 3] = half[(axis + 2) % 3];
                const Vec3 c = center + n * half[axis];
                quad(c - s - t, c + s - t, c + s + t, c - s + t, n,
                     axis == 1 && sign > 0 ? topSubMesh : 0);
            }
    }

    /// A square ring lying flat: outer half-size `outer`, hole half-size `inner`, y in
    /// [-height/2, height/2], centred on the origin.
    void squareRing(float outer, float inner, float height) {
        const float h = height * 0.5f;
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 c0 = corners[k], c1 = corners[(k + 1) % 4];
            const auto at = [](Vec2 c, float scale, float y) {
                return Vec3(c.x * scale, y, c.y * scale);
            };
            for (float y : {-h, h})
                quad(at(c0, outer, y), at(c1, outer, y), at(c1, inner, y), at(c0, inner, y),
                     {0, y > 0 ? 1.0f : -1.0f, 0});
            const Vec2 mid = (c0 + c1) * 0.5f;
            const Vec3 out(mid.x, 0, mid.y);
            quad(at(c0, outer, -h), at(c1, outer, -h), at(c1, outer, h), at(c0, outer, h), out);
            quad(at(c0, inner, -h), at(c1, inner, -h), at(c1, inner, h), at(c0, inner, h), -out);
        }
    }

    std::shared_ptr<Mesh> build() const {
        auto mesh = std::make_shared<Mesh>();
        mesh->setPositions(positions_);
        mesh->setNormals(normals_);
        mesh->setUvs(uvs_);
        mesh->setSubMeshCount(static_cast<int>(subMeshes_.size()));
        for (std::size_t i = 0; i < subMeshes_.size(); ++i)
            mesh->setTriangles(subMeshes_[i], static_cast<int>(i));
        mesh->recalculateBounds();
        return mesh;
    }

  private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
};

inline std::shared_ptr<Mesh> unitCube() {
    MeshMaker maker;
    maker.box(Vec3(0), Vec3(0.5f));
    return maker.build();
}

/// Signed volume by the divergence theorem: positive for a closed, outward-facing mesh.
inline double volume(const Mesh& mesh) {
    double sum = 0;
    const auto& p = mesh.positions();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& t = mesh.triangles(s);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            sum += glm::dot(glm::dvec3(p[t[i]]),
                            glm::cross(glm::dvec3(p[t[i + 1]]), glm::dvec3(p[t[i + 2]])));
    }
    return sum / 6.0;
}

/// Area of one sub-mesh's triangles measured along `facing`: each triangle counts positive when
/// its front faces that way, negative when it faces away.
inline double facingArea(const Mesh& mesh, int subMesh, const Vec3& facing) {
    double sum = 0;
    const auto& p = mesh.positions();
    const auto& t = mesh.triangles(subMesh);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::dvec3 a(p[t[i]]), b(p[t[i + 1]]), c(p[t[i + 2]]);
        sum += 0.5 * glm::dot(glm::cross(b - a, c - a), glm::dvec3(facing));
    }
    return sum;
}

inline double unsignedArea(const Mesh& mesh, int subMesh) {
    double sum = 0;
    const auto& p = mesh.positions();
    const auto& t = mesh.triangles(subMesh);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::dvec3 a(p[t[i]]), b(p[t[i + 1]]), c(p[t[i + 2]]);
        sum += 0.5 * glm::length(glm::cross(b - a, c - a));
    }
    return sum;
}

/// Number of directed edges (points welded at 1e-5) that are not matched by exactly one edge
/// running the other way: 0 for a closed, consistently wound surface.
inline int openEdges(const Mesh& mesh) {
    std::map<std::tuple<long, long, long>, int> ids;
    const auto id = [&](const Vec3& p) {
        const auto key =
            std::make_tuple(std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5));
        return ids.try_emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    const auto& p = mesh.positions();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& t = mesh.triangles(s);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                const int a = id(p[t[i + k]]), b = id(p[t[i + (k + 1) % 3]]);
                if (a != b)
                    ++edges[{a, b}];
            }
    }
    int open = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1)
            ++open;
    }
    return open;
}

}  // namespace slicer_test
