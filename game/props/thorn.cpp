/*
 * Disables the patch's collider at once, then gives each direct child its own random wait and
 * downward tween.
 */
#include "game/props/thorn.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/common.h"

namespace game {

void Thorn::Hide() {
    if (engine::Collider* collider = sceneObject().getComponent<engine::Collider>())
        collider->setEnabled(false);

    for (engine::Node* child : node().children()) {
        const float delay = engine().random().range(0.0f, kMaxSinkDelay);
        engine::Ref<engine::Node> spike(child);
        // The spike may be destroyed during the wait, so a Ref is tested before use.
        TimingExtensions::Delay(*this, delay, [this, spike] {
            if (!spike)
                return;
            // Read after the wait: from 0.2 it sinks to -0.25.
            const float y = spike->localPosition().y;
            engine::TweenManager::of(engine()).localMoveY(*spike, y - kSinkDepth, kSinkTime);
        });
    }
}

}  // namespace game
