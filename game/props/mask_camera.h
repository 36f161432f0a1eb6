#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Renderer;
}

namespace game {

/// Sits on a camera and keeps `Target` in sight: whatever stands on the line from the target
/// through the camera (and up to 100 m beyond the target) is faded to alpha 0.4 while it is in
/// the way, and made opaque again in the first frame it no longer is.
class MaskCamera : public engine::Component {
  public:
    /// Fade alpha of an object in the way.
    static constexpr float kFadedAlpha = 0.4f;
    static constexpr float kSolidAlpha = 1.0f;
    /// Metres from the target along the ray; the ray does not stop at the camera.
    static constexpr float kRayLength = 100.0f;

    /// The node to keep visible.
    engine::Ref<engine::Node> Target;
    /// Layers whose objects may be faded; empty means the default ray-cast layers.
    std::vector<std::string> maskLayers;

    void update() override;

    /// Sets the alpha of every material of every renderer on `obj` and its active descendants.
    static void SetMaterialsColor(engine::SceneObject& obj, float Transpa);
    /// Sets the alpha of the renderer's own material instances (shared materials stay as they
    /// are): opaque at 1 or more, transparent below.
    static void SetMaterialsColor(engine::Renderer& renderer, float Transpa);

  private:
    std::uint32_t layerMask() const;

    /// Objects faded up to the previous frame; an entry is emptied when it is still in the way.
    std::vector<engine::Ref<engine::SceneObject>> lastColliderObject;
    /// Objects in the way this frame.
    std::vector<engine::Ref<engine::SceneObject>> colliderObject;
};

}  // namespace game
