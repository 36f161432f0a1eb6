/*
 * Sweeps a regular polygon along a simulated rope and stores the tube in a mesh shared with the
 * object's MeshFilter. awake makes that mesh, and until it has run rebuild returns at once. A
 * rebuild reads the particles in world space, measures the length along them for V, carries a
 * cross-section frame from particle to particle and writes one ring of vertices per particle in
 * the node's local space. Triangles are rebuilt only when the particle or side count differs from
 * builtParticles_ and builtSides_.
 */
#include "engine/kits/rope/rope_extruded_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Crossing with a nearly parallel axis would give a vector too short to normalize, so a tangent
// within about 26 degrees of vertical uses kRight instead.
Vec3 anyPerpendicular(const Vec3& t) {
    const Vec3 axis = std::abs(t.y) < 0.9f ? kUp : kRight;
    return glm::normalize(glm::cross(axis, t));
}

}  // namespace

void RopeExtrudedRenderer::awake() {
    mesh_ = std::make_shared<Mesh>();
    mesh_->setName("Rope");
    MeshFilter* filter = sceneObject().getComponent<MeshFilter>();
    if (!filter)
        filter = &sceneObject().addComponent<MeshFilter>();
    filter->setMesh(mesh_);
    if (!sceneObject().getComponent<MeshRenderer>())
        sceneObject().addComponent<MeshRenderer>();
}

void RopeExtrudedRenderer::refreshBeforeDraw() {
    rebuild();
}

void RopeExtrudedRenderer::rebuild() {
    if (!mesh_)
        return;
    const ParticleRope* rope = sceneObject().getComponent<ParticleRope>();
    const int count = rope && rope->isSimulated() ? rope->particleCount() : 0;
    // A tube needs two rings. Setting builtParticles_ to 0 clears the mesh just once and makes the
    // next live rope count as new, so its triangles are built again.
    if (count < 2) {
        if (builtParticles_ != 0) {
            mesh_->clear();
            builtParticles_ = 0;
        }
        return;
    }
    const int sides = std::max(3, section.sides);
    const int ring = sides + 1;  // the seam's vertex twice, for U to wrap

    std::vector<Vec3> points(static_cast<std::size_t>(count));
    std::vector<float> along(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        points[static_cast<std::size_t>(i)] = rope->particlePosition(i);
        if (i > 0)
            along[static_cast<std::size_t>(i)] =
                along[static_cast<std::size_t>(i) - 1] +
                glm::length(points[static_cast<std::size_t>(i)] -
                            points[static_cast<std::size_t>(i) - 1]);
    }
    const float total = along.back();
    // With 4 m of rope, uvAnchor 0.5 and normalizeV off this is 2, so V runs from -2 to 2 before
    // uvScale.
    const float vOrigin = uvAnchor * (normalizeV ? 1.0f : total);

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    positions.reserve(static_cast<std::size_t>(count * ring));
    normals.reserve(positions.capacity());
    uvs.reserve(positions.capacity());

    std::vector<Vec2> corners(static_cast<std::size_t>(ring));
    for (int j = 0; j < ring; ++j) {
        const float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(sides);
        corners[static_cast<std::size_t>(j)] = Vec2(std::cos(angle), std::sin(angle));
    }
    const Mat4 toLocal = node().worldToLocal();
    const Quat unturn = glm::inverse(node().rotation());
    Vec3 tangent(0, 0, 1);
    Vec3 normal(0, 1, 0);
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // The neighbours on both sides give the tangent, or just one at an end; where they
        // coincide the last ring's tangent stays.
        const Vec3 ahead = points[std::min(k + 1, points.size() - 1)] - points[k == 0 ? 0 : k - 1];
        if (glm::length(ahead) > 1e-6f)
            tangent = glm::normalize(ahead);
        // Carry the frame along by projecting the last normal: no twist where the rope bends.
        Vec3 carried = normal - glm::dot(normal, tangent) * tangent;
        if (i == 0 && rope->blueprint() && !rope->blueprint()->normals().empty())
            carried = node().transformDirection(rope->blueprint()->normals().front());
        // The blueprint's normal may have replaced the projected one on the first ring, so it is
        // made perpendicular to the tangent here.
        carried -= glm::dot(carried, tangent) * tangent;
        normal = glm::length(carried) > 1e-6f ? glm::normalize(carried) : anyPerpendicular(tangent);
        const Vec3 binormal = glm::cross(tangent, normal);

        const float radius = rope->particleRadius(i) * section.radius;
        const float v =
            ((normalizeV && total > 0 ? along[k] / total : along[k]) - vOrigin) * uvScale.y;
        for (int j = 0; j < ring; ++j) {
            const Vec2 corner = corners[static_cast<std::size_t>(j)];
            const Vec3 out = corner.x * normal + corner.y * binormal;
            positions.emplace_back(toLocal * Vec4(points[k] + out * radius, 1.0f));
            normals.push_back(unturn * out);
            uvs.emplace_back(static_cast<float>(j) / static_cast<float>(sides) * uvScale.x, v);
        }
    }

    // Indices depend only on count and sides. When either changes the mesh is cleared first, so
    // old triangles do not refer to vertices of a shorter set.
    const bool sameTopology = builtParticles_ == count && builtSides_ == sides;
    if (!sameTopology)
        mesh_->clear();
    mesh_->setPositions(std::move(positions));
    mesh_->setNormals(std::move(normals));
    mesh_->setUvs(std::move(uvs));
    if (!sameTopology) {
        std::vector<std::uint32_t> triangles;
        triangles.reserve(static_cast<std::size_t>((count - 1) * sides * 6));
        for (int i = 0; i + 1 < count; ++i) {
            for (int j = 0; j < sides; ++j) {
                const auto a = static_cast<std::uint32_t>(i * ring + j);
                const std::uint32_t b = a + 1;
                const auto c = a + static_cast<std::uint32_t>(ring);
                const std::uint32_t d = c + 1;
                // With 8 sides a ring has 9 vertices, so the first quad is 0, 1, 9, 10, split into
                // 0-1-9 and 1-10-9; both wind counter-clockwise seen from outside.
                triangles.insert(triangles.end(), {a, b, c, b, d, c});
            }
        }
        mesh_->setTriangles(std::move(triangles));
        builtParticles_ = count;
        builtSides_ = sides;
    }
    mesh_->recalculateBounds();
}

}  // namespace engine
