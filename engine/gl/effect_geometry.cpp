/*
 * Turns particles, trails and laid-out text into world-space triangles on the CPU. Each append
 * function adds to what the EffectGeometry already holds: it reads the vertex count first and uses
 * it as the base of its indices, so calls can share one buffer as long as nothing clears it in
 * between. Positions leave here in world space, which leaves only the view-projection to apply
 * when drawing.
 */
#include "engine/gl/effect_geometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/world_text_layout.h"

namespace engine {

namespace {

// Splits a quad along the diagonal from its first to its third corner, so the four vertices must
// have been pushed in order around the edge: first = 4 gives 4, 5, 6 and 4, 6, 7.
void appendQuadIndices(std::uint32_t first, std::vector<std::uint32_t>& out) {
    out.insert(out.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// A billboard has a single size, so an uneven scale is reduced to one number: (2, -2, 5) gives 3.
// The absolute values keep a mirrored axis from cancelling the others.
float meanOf(const Vec3& v) {
    return (std::abs(v.x) + std::abs(v.y) + std::abs(v.z)) / 3.0f;
}

}  // namespace

void appendParticleQuads(const ParticleSystem& system, const Billboard& facing, const Color& tint,
                         EffectGeometry& out) {
    // World-space particles keep this identity and unit scale, since their positions need no node
    // transform.
    Mat4 toWorld(1.0f);
    float sizeScale = 1.0f;
    if (system.simulationSpace == ParticleSimulationSpace::Local) {
        const Node& node = system.node();
        // Position and rotation without scale, so that each mode below can add its own.
        const Mat4 pose =
            glm::translate(Mat4(1.0f), node.position()) * glm::mat4_cast(node.rotation());
        switch (system.scalingMode) {
            case ParticleScalingMode::Hierarchy:
                toWorld = node.localToWorld();
                sizeScale = meanOf(node.lossyScale());
                break;
            // Only the node's own scale counts here; that of its parents is left out.
            case ParticleScalingMode::Local:
                toWorld = glm::scale(pose, node.localScale());
                sizeScale = meanOf(node.localScale());
                break;
            // The node's scale touches neither positions nor sizes; sizeScale stays 1.
            case ParticleScalingMode::Shape:
                toWorld = pose;
                break;
        }
    }
    for (const ParticleSystem::Particle& p : system.particles()) {
        const Vec3 centre(toWorld * Vec4(p.position, 1.0f));
        // Size 2 with sizeScale 3 gives a half of 3, a square 6 across. Corners are offset after
        // the transform, so the node's rotation moves the centre but never tilts the quad.
        const float half = 0.5f * p.size * sizeScale;
        const Vec3 r = facing.right * half;
        const Vec3 u = facing.up * half;
        const Color color = system.colorOf(p) * tint;
        const auto first = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.push_back({centre - r - u, {0.0f, 0.0f}, color});
        out.vertices.push_back({centre + r - u, {1.0f, 0.0f}, color});
        out.vertices.push_back({centre + r + u, {1.0f, 1.0f}, color});
        out.vertices.push_back({centre - r + u, {0.0f, 1.0f}, color});
        appendQuadIndices(first, out.indices);
    }
}

void appendTrailStrip(const TrailRenderer& trail, const Vec3& eye, const Color& tint,
                      EffectGeometry& out) {
    const std::vector<TrailRenderer::Point>& points = trail.points();
    const std::size_t n = points.size();
    if (n < 2)
        return;
    const Color color = trail.color * tint;
    const float half = trail.width * 0.5f;
    // Stays zero until a usable direction turns up, so points before that have no width.
    Vec3 side(0.0f);
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& p = points[i].position;
        // Runs from the previous point to the next, clamped at both ends: with three points the
        // middle one uses p2 - p0, the first p1 - p0.
        const Vec3 along =
            points[i + 1 < n ? i + 1 : i].position - points[i > 0 ? i - 1 : 0].position;
        const Vec3 across = glm::cross(along, eye - p);
        // Where the trail points at the camera or stands still, keep the last good side.
        if (glm::dot(across, across) > 1e-12f)
            side = glm::normalize(across) * half;
        // The early return for n < 2 keeps this from dividing by zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        Color c = color;
        c.w *= t;
        out.vertices.push_back({p - side, {t, 0.0f}, c});
        out.vertices.push_back({p + side, {t, 1.0f}, c});
    }
    // Each point owns two vertices, so point i starts at first + 2 * i. With first = 0, i = 1
    // gives 2, 4, 5 and 2, 5, 3.
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t a = first + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
}

void appendWorldText(const WorldTextQuads& quads, const Mat4& model, EffectGeometry& out) {
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    for (const UiVertex& v : quads.vertices)
        out.vertices.push_back({Vec3(model * Vec4(v.position, 0.0f, 1.0f)), v.uv, v.color});
    for (std::uint32_t i : quads.indices)
        out.indices.push_back(first + i);
}

}  // namespace engine
