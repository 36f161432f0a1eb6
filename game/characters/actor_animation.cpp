/*
 * Finds the animator on awake and hands it one trigger at a time, so a pending older trigger
 * cannot fire after a newer one.
 */
#include "game/characters/actor_animation.h"

#include "engine/core/scene_object.h"

namespace game {

void ActorAnimation::awake() {
    animator =
        engine::Ref<engine::Animator>(sceneObject().getComponentInChildren<engine::Animator>());
}

void ActorAnimation::SetTrigger(std::string_view name) {
    if (name == trigger)
        return;
    if (!trigger.empty() && animator)
        animator->resetTrigger(trigger);
    trigger = name;
    if (animator)
        animator->setTrigger(name);
}

}  // namespace game
