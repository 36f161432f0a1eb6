/*
 * At start, an unset cut-face material is taken from the object's own renderer; without a renderer
 * it stays empty.
 */
#include "game/props/obstacle.h"

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"

namespace game {

void Obstacle::start() {
    if (sliceMaterial)
        return;
    if (const auto* renderer = sceneObject().getComponent<engine::Renderer>())
        sliceMaterial = renderer->sharedMaterial();
}

}  // namespace game
