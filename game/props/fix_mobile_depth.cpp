/*
 * Adds the depth flag to the camera on the same object, keeping flags already set; without a
 * camera it does nothing.
 */
#include "game/props/fix_mobile_depth.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace game {

void FixMobileDepth::awake() {
    if (auto* camera = sceneObject().getComponent<engine::Camera>())
        camera->setDepthTextureMode(camera->depthTextureMode() | engine::DepthTextureMode::Depth);
}

}  // namespace game
