#include "game/props/auto_destroy.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/flow/common.h"

namespace game {

void AutoDestroy::start() {
    if (delay > 0.0f) {
        TimingExtensions::Delay(*this, delay, [this] { scene().destroy(sceneObject()); });
    }
}

void AutoDestroy::update() {
    const engine::Vec3 p = node().position();
    // Comparisons with NaN are false, so a switched-off limit never fires.
    if (p.x < minX || p.y < minY || p.z < minZ || p.x > maxX || p.y > maxY || p.z > maxZ)
        scene().destroy(sceneObject());
}

}  // namespace game
