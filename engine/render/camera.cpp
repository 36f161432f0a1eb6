/*
 * Converts points between world, viewport and screen space from the node's pose and the lens
 * settings. Going out, worldToScreenPoint builds on worldToViewportPoint, which applies the view
 * and projection matrices. Coming back, the screen functions reduce to the viewport ones, which
 * scale by the tangent of half the field of view and need no inverse projection. Both matrices are
 * memoised in mutable members, so even const calls may write to the camera.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
constexpr float kMinW = 1e-7f;  // keeps a point on the camera's plane from dividing by zero

/// Bit for bit, not ==: -0 and +0 (or two NaNs) make matrices that differ.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Camera* Camera::main(const Scene& scene) {
    for (SceneObject* o : scene.findObjectsWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled())
                return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    const auto w = static_cast<float>(engine().screenWidth());
    const auto h = static_cast<float>(engine().screenHeight());
    const Vec2 lo = glm::clamp(rect_.min(), Vec2(0.0f), Vec2(1.0f));
    // The lower bound is lo, so a rect of negative width collapses to zero width: x from 0.5 to
    // 0.2 becomes 0.5 to 0.5.
    const Vec2 hi = glm::clamp(rect_.max(), lo, Vec2(1.0f));
    return Rect::fromMinMax(lo * Vec2(w, h), hi * Vec2(w, h));
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

bool Camera::drawsLayer(int layer) const {
    // The range test must come first: shifting a 32-bit mask by a negative count or by 32 and more
    // is undefined.
    return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1u;
}

Mat4 Camera::worldToCameraMatrix() const {
    const Vec3 position = node().position();
    const Quat rotation = node().rotation();
    ViewMemo& memo = viewMemo_;
    if (!memo.valid || !sameBits(memo.position, position) || !sameBits(memo.rotation, rotation)) {
        const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
        memo.worldToCamera = glm::inverse(pose);
        memo.position = position;
        memo.rotation = rotation;
        memo.valid = true;
    }
    return memo.worldToCamera;
}

Mat4 Camera::projectionMatrix() const {
    // Worked out on each call, because a resized screen or a new rect changes it without touching
    // the memo.
    const float ratio = aspect();
    ProjectionMemo& memo = projectionMemo_;
    if (!memo.valid || !sameBits(memo.fieldOfView, fieldOfView_) || !sameBits(memo.aspect, ratio) ||
        !sameBits(memo.nearPlane, near_) || !sameBits(memo.farPlane, far_)) {
        memo.projection = glm::perspectiveLH_NO(glm::radians(fieldOfView_), ratio, near_, far_);
        memo.fieldOfView = fieldOfView_;
        memo.aspect = ratio;
        memo.nearPlane = near_;
        memo.farPlane = far_;
        memo.valid = true;
    }
    return memo.projection;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    float w = clip.w;
    // Keeps the sign, so a point just behind the camera stays mirrored like others behind it.
    if (std::abs(w) < kMinW)
        w = std::copysign(kMinW, w);
    const Vec2 ndc = Vec2(clip) / w;
    // z is the view depth, not the clip depth, so screenToWorldPoint can take the converted point
    // back as it is.
    return {ndc * 0.5f + 0.5f, view.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.min() + Vec2(v) * r.size(), v.z};
}

Vec2 Camera::screenToViewport(const Vec2& screen) const {
    const Rect r = pixelRect();
    // An empty viewport divides by 1 instead of 0, which keeps the result finite.
    const Vec2 size(r.width > 0.0f ? r.width : 1.0f, r.height > 0.0f ? r.height : 1.0f);
    return (screen - r.min()) / size;
}

Vec3 Camera::viewportToView(const Vec3& viewport) const {
    // At depth z the view's half-height is z * tanHalf: with 60 degrees and z = 10 that is about
    // 5.77, so viewport y = 1 gives 5.77 and y = 0.5 gives 0.
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const Vec2 ndc = Vec2(viewport) * 2.0f - 1.0f;
    return {ndc.x * tanHalf * aspect() * viewport.z, ndc.y * tanHalf * viewport.z, viewport.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    return node().position() + node().rotation() * viewportToView(viewport);
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return viewportToWorldPoint(Vec3(screenToViewport(Vec2(screen)), screen.z));
}

Ray Camera::viewportPointToRay(const Vec2& viewport) const {
    const Vec3 nearPoint = viewportToView(Vec3(viewport, near_));
    const Quat rotation = node().rotation();
    // View space has the camera at its origin, so the near point doubles as the ray's direction.
    // The near distance must not be 0, or there is no length to normalise.
    return {node().position() + rotation * nearPoint, rotation * glm::normalize(nearPoint)};
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    return viewportPointToRay(screenToViewport(screen));
}

}  // namespace engine
