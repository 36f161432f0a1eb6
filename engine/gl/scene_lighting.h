#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/gl/shadow_map.h"

namespace engine {

/// The light every lit surface of one camera's view gets.
struct SceneLighting {
    /// Where the light travels, world space, unit length.
    Vec3 direction{0.0f, -1.0f, 0.0f};
    /// Colour times intensity; zero without a light.
    Vec3 color{0.0f};
    /// Added to every surface (1 without a light: surfaces show their own colours).
    Vec3 ambient{1.0f};
    /// The shadow map's GL texture (one layer per cascade), 0 when this view has no shadows.
    unsigned shadowMap = 0;
    /// Each cascade's view-projection, nearest first.
    std::array<Mat4, kShadowCascades> shadowViewProj;
    /// One texel of the shadow map in texture coordinates.
    float shadowTexel = 0.0f;
    /// Metres lit surfaces are pushed along their normals before each cascade is looked up,
    /// against surfaces shadowing themselves (about a texel and a half of that cascade).
    std::array<float, kShadowCascades> shadowNormalOffset{};

    SceneLighting() { shadowViewProj.fill(Mat4(1.0f)); }
};

}  // namespace engine
