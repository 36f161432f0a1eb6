/*
 * Extrudes a road with a rectangular profile along a sampled path and writes it into a mesh. One
 * pass over the path vertices emits a cross-section each, worked out in world space and then taken
 * into mesh space; a second pass joins neighbouring sections with triangles. The two passes agree
 * through the per-section index constants, so the order of the section arrays and those constants
 * must change together.
 */
#include "engine/kits/path/road_mesh.h"

#include <cstdint>
#include <vector>

#include "engine/kits/path/vertex_path.h"

namespace engine {

namespace {

// Lengths up to 1e-9 count as zero, which avoids dividing by nothing and lets callers name a
// substitute.
Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-9f ? v / len : fallback;
}

// Vertices per cross-section.
constexpr std::uint32_t kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3,
                        kLeftTop = 4, kLeftBottom = 5, kRightTop = 6, kRightBottom = 7,
                        kPerSection = 8;

}  // namespace

void fillRoadMesh(Mesh& mesh, const VertexPath& path, const RoadMeshSettings& settings,
                  const Mat4& worldToMesh) {
    mesh.clear();
    const int n = path.vertexCount();
    // An empty mesh still gets its three sub-meshes, so the sub-mesh indices stay the same as for
    // a real road.
    if (n < 2) {
        mesh.setSubMeshCount(3);
        mesh.recalculateBounds();
        return;
    }
    // Normals need the inverse transpose: under a non-uniform scale the plain matrix would tilt
    // them off their surfaces.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(worldToMesh)));
    const auto point = [&](const Vec3& p) { return Vec3(worldToMesh * Vec4(p, 1.0f)); };
    const auto direction = [&](const Vec3& d) { return unitOr(normalMatrix * d, d); };
    const float halfWidth = settings.roadWidth * 0.5f;

    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    positions.reserve(static_cast<std::size_t>(n) * kPerSection);
    normals.reserve(positions.capacity());
    uvs.reserve(positions.capacity());
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Vec3 p = path.vertices()[k];
        const Vec3 forward = path.tangents()[k];
        Vec3 right, up;
        if (settings.flattenSurface) {
            // Crossing with kUp gives a horizontal `right`, so both edges share a height. Where
            // the road runs straight up or down that product vanishes and the path's own normal
            // decides the sideways direction.
            right = unitOr(glm::cross(kUp, forward), glm::cross(path.normals()[k], forward));
            up = unitOr(glm::cross(forward, right), kUp);
        } else {
            up = path.normals()[k];
            right = unitOr(glm::cross(up, forward), kRight);
        }
        const Vec3 left = p - right * halfWidth;
        const Vec3 rightEdge = p + right * halfWidth;
        const Vec3 down = -up * settings.thickness;
        // Distance, not vertex index, drives v, so a shorter last step does not squeeze the
        // texture: 2.5 m along with a tiling of 2 gives v = 5.
        const float v = path.cumulativeLengths()[k] * settings.textureTiling;

        // Each corner appears twice, once for the top or bottom face and once for a side, because
        // the two faces need different normals for a hard edge. With p at the origin, forward +Z,
        // up +Y, width 4 and thickness 0.5, the top left corner is (-2, 0, 0) and the bottom left
        // (-2, -0.5, 0).
        const Vec3 section[kPerSection] = {left, rightEdge,   left + down, rightEdge + down,
                                           left, left + down, rightEdge,   rightEdge + down};
        const Vec3 sectionNormals[kPerSection] = {up, up, -up, -up, -right, -right, right, right};
        const Vec2 sectionUvs[kPerSection] = {{0, v}, {1, v}, {0, v}, {1, v},
                                              {0, v}, {1, v}, {0, v}, {1, v}};
        for (std::uint32_t j = 0; j < kPerSection; ++j) {
            positions.push_back(point(section[j]));
            normals.push_back(direction(sectionNormals[j]));
            uvs.push_back(sectionUvs[j]);
        }
    }

    std::vector<std::uint32_t> top, bottom, sides;
    // Three sections give two spans. A closed path needs no extra span, since its last vertex
    // repeats the first; that separate section also lets v run on to the full length instead of
    // jumping back to 0 within the last span.
    for (int i = 0; i + 1 < n; ++i) {
        const auto a = static_cast<std::uint32_t>(i) * kPerSection;  // this section
        const std::uint32_t b = a + kPerSection;                     // the next one
        // The winding follows the face normals: going forward along +Z with right +X, the edges
        // a-to-b and left-to-right cross to +Y. The bottom and side triangles are ordered the same
        // way to face outward, so swapping two indices turns a triangle inside out.
        top.insert(top.end(), {a + kTopLeft, b + kTopLeft, a + kTopRight, a + kTopRight,
                               b + kTopLeft, b + kTopRight});
        bottom.insert(bottom.end(), {a + kBottomLeft, a + kBottomRight, b + kBottomLeft,
                                     a + kBottomRight, b + kBottomRight, b + kBottomLeft});
        sides.insert(sides.end(), {a + kLeftTop, a + kLeftBottom, b + kLeftTop, a + kLeftBottom,
                                   b + kLeftBottom, b + kLeftTop});
        sides.insert(sides.end(), {a + kRightTop, b + kRightTop, a + kRightBottom, a + kRightBottom,
                                   b + kRightTop, b + kRightBottom});
    }
    mesh.setPositions(std::move(positions));
    mesh.setNormals(std::move(normals));
    mesh.setUvs(std::move(uvs));
    mesh.setSubMeshCount(3);
    mesh.setTriangles(std::move(top), static_cast<int>(RoadSubMesh::Top));
    mesh.setTriangles(std::move(bottom), static_cast<int>(RoadSubMesh::Bottom));
    mesh.setTriangles(std::move(sides), static_cast<int>(RoadSubMesh::Sides));
    // The ends stay open, but light coming in through one leaves through the bottom and falls
    // under the road, where the road itself hides it.
    mesh.setEnclosesVolume(true);
    mesh.recalculateBounds();
}

std::shared_ptr<Mesh> buildRoadMesh(const VertexPath& path, const RoadMeshSettings& settings,
                                    const Mat4& worldToMesh) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setName("Road Mesh");
    fillRoadMesh(*mesh, path, settings, worldToMesh);
    return mesh;
}

}  // namespace engine
