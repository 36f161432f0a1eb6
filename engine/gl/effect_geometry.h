#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/vertex_layout.h"

namespace engine {

class ParticleSystem;
class TrailRenderer;
struct WorldTextQuads;

/// World-space triangles built on the CPU each frame for one effect draw call.
struct EffectGeometry {
    std::vector<SpriteVertex> vertices;
    std::vector<std::uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

/// The directions a camera-facing quad spans: the camera's right and up, world space.
struct Billboard {
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
};

/// Every particle of `system` as a square `size` metres across facing the camera, coloured by
/// its age times `tint`. Local-space particles follow the node (its scale by the system's
/// scaling mode); world-space ones stay where they were emitted.
void appendParticleQuads(const ParticleSystem& system, const Billboard& facing, const Color& tint,
                         EffectGeometry& out);

/// The trail's points as a strip `width` metres across, turned towards the camera at `eye`, in
/// the trail's colour times `tint`, its alpha running from 0 at the oldest point to full at the
/// newest. uv.x runs 0..1 from tail to head.
void appendTrailStrip(const TrailRenderer& trail, const Vec3& eye, const Color& tint,
                      EffectGeometry& out);

/// Glyph quads moved by the node's world matrix.
void appendWorldText(const WorldTextQuads& quads, const Mat4& model, EffectGeometry& out);

}  // namespace engine
