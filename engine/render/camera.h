#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"
#include "engine/render/rect.h"

namespace engine {

class Scene;

/// What a camera does to its viewport before drawing.
enum class CameraClearFlags { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

/// Extra textures a camera renders for effects that sample the scene's depth; bit flags.
enum class DepthTextureMode : unsigned { None = 0, Depth = 1, DepthNormals = 2 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasFlag(DepthTextureMode set, DepthTextureMode flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

/// A perspective camera on its node: it looks along the node's +Z with the node's +Y up (scale
/// is ignored). View space is left-handed like the world: +X right, +Y up, +Z forward.
///
/// Screen points are pixels of the engine's screen: x from the left edge, y from the bottom
/// edge, z the distance in front of the camera along its view axis (negative behind it).
/// Viewport points are the same inside the camera's viewport, x and y in 0..1.
class Camera : public Component {
  public:
    /// The active, enabled camera on the first active object tagged "MainCamera", or null.
    static Camera* main(const Scene& scene);

    /// Vertical field of view, degrees (default 60).
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Metres in front of the camera (defaults 0.3 and 1000).
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float metres) { near_ = metres; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float metres) { far_ = metres; }

    /// Normalised viewport on the screen: x, y of its lower-left corner and its size, in 0..1
    /// of the screen (default the whole screen).
    const Rect& rect() const { return rect_; }
    void setRect(const Rect& normalised) { rect_ = normalised; }
    /// The viewport in screen pixels, clipped to the screen.
    Rect pixelRect() const;
    /// Width over height of the viewport in pixels (1 for an empty viewport).
    float aspect() const;

    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    /// Bit i set: objects on layer i are drawn (default every layer).
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool drawsLayer(int layer) const;
    DepthTextureMode depthTextureMode() const { return depthTextureMode_; }
    void setDepthTextureMode(DepthTextureMode mode) { depthTextureMode_ = mode; }
    /// Cameras draw in increasing depth order.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }

    // Matrices --------------------------------------------------------------------------------
    /// World to view space: the inverse of the node's world position and rotation.
    Mat4 worldToCameraMatrix() const;
    /// View space to clip space (left-handed; clip w = view z; near maps to -1, far to +1).
    Mat4 projectionMatrix() const;

    // Conversions -----------------------------------------------------------------------------
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    /// The world point at screen (x, y) and distance z in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    /// From the near plane through the screen point, direction of unit length.
    Ray screenPointToRay(const Vec2& screen) const;
    Ray viewportPointToRay(const Vec2& viewport) const;

  private:
    Vec2 screenToViewport(const Vec2& screen) const;
    /// View-space point at viewport (x, y) and view depth z.
    Vec3 viewportToView(const Vec3& viewport) const;

    // The matrices of the last call and what they were made from, compared bit for bit: the bar
    // over the runner, the name tags and the rope's view test ask several times a frame while
    // the camera stands still, and the inverse and the tangent are most of each answer.
    struct ViewMemo {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Mat4 worldToCamera{1.0f};
        bool valid = false;
    };
    struct ProjectionMemo {
        float fieldOfView = 0, aspect = 0, nearPlane = 0, farPlane = 0;
        Mat4 projection{1.0f};
        bool valid = false;
    };
    mutable ViewMemo viewMemo_;
    mutable ProjectionMemo projectionMemo_;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 0.0f};
    std::uint32_t cullingMask_ = 0xffffffffu;
    DepthTextureMode depthTextureMode_ = DepthTextureMode::None;
    float depth_ = 0.0f;
};

}  // namespace engine
