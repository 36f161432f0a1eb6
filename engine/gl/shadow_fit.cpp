/*
 * Works out what each shadow cascade covers. The view distance is split into ranges, a range
 * becomes eight world-space corners, and those corners are boxed in the light's space to give an
 * orthographic view-projection. Casters between the light and that box pull its near side back, so
 * that their shadows still land in it. The functions keep no state and make no GL calls.
 */
#include "engine/gl/shadow_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>

#include "engine/core/node.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

struct Box {
    // Starts inside out, so the first point added sets both ends.
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
    void add(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace

std::array<float, kShadowCascades> shadowCascadeEnds(float nearDistance, float reach) {
    std::array<float, kShadowCascades> ends{};
    // Kept above zero because the logarithmic split divides by it.
    const float nearest = std::max(nearDistance, 1e-3f);
    for (int i = 0; i < kShadowCascades; ++i) {
        const float f = static_cast<float>(i + 1) / static_cast<float>(kShadowCascades);
        const float even = nearest + (reach - nearest) * f;
        const float logarithmic = nearest * std::pow(reach / nearest, f);
        // From 0.5 to 50 metres with two cascades, the first split is 25.25 evenly and 5
        // logarithmically, so the near cascade ends at 15.125.
        ends[static_cast<std::size_t>(i)] = 0.5f * (even + logarithmic);
    }
    // Set exactly, free of the rounding in pow.
    ends.back() = reach;
    return ends;
}

std::array<Vec3, 8> viewSliceCorners(const Camera& camera, float aspect, float nearDistance,
                                     float farDistance) {
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    const Vec3 eye = camera.node().position();
    const Quat rotation = camera.node().rotation();
    std::array<Vec3, 8> corners;
    for (int slice = 0; slice < 2; ++slice) {
        const float z = slice == 0 ? nearDistance : farDistance;
        // The field of view is vertical, and z runs along the view axis: at 60 degrees, 10 metres
        // out and an aspect of 2, the half height is about 5.77 and the half width 11.55.
        const float h = z * tanHalf;
        const float w = h * aspect;
        const Vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            corners[static_cast<std::size_t>(slice * 4 + i)] =
                eye + rotation * Vec3(signs[i].x * w, signs[i].y * h, z);
    }
    return corners;
}

Mat4 fitShadowViewProjection(const Vec3& lightDirection, const std::array<Vec3, 8>& receivers,
                             const std::vector<MeshDraw>& casters) {
    // A light within about eight degrees of vertical is nearly parallel to world up, which would
    // leave the rotation about it ill-defined, so Z serves as up instead.
    const Vec3 up = std::abs(lightDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Light space: +Z the way the light travels, so casters lie at smaller z than receivers.
    const Mat4 lightView = glm::mat4_cast(glm::inverse(lookRotation(lightDirection, up)));
    Box view;
    for (const Vec3& p : receivers)
        view.add(Vec3(lightView * Vec4(p, 1.0f)));
    float nearZ = view.min.z;
    for (const MeshDraw& caster : casters) {
        const Bounds b = caster.worldBounds.transformed(lightView);
        const Vec3 lo = b.min();
        const Vec3 hi = b.max();
        // No test against view.min.z: a caster wholly on the light's side of the box still shades
        // it. One wholly beyond view.max.z cannot.
        const bool overlaps = lo.x <= view.max.x && hi.x >= view.min.x && lo.y <= view.max.y &&
                              hi.y >= view.min.y && lo.z <= view.max.z;
        if (overlaps)
            nearZ = std::min(nearZ, lo.z);
    }
    // A little room so surfaces right on the box do not fall off it.
    const float pad = 0.05f * std::max(view.max.x - view.min.x, view.max.y - view.min.y) + 0.1f;
    // Sides come from the receivers alone, so large casters do not cost the map resolution; only
    // the near plane follows them.
    const Mat4 projection = glm::orthoLH_NO(view.min.x - pad, view.max.x + pad, view.min.y - pad,
                                            view.max.y + pad, nearZ - pad, view.max.z + pad);
    return projection * lightView;
}

}  // namespace engine
