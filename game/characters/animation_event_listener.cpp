#include "game/characters/animation_event_listener.h"

#include <any>

#include "engine/core/scene_object.h"

namespace game {

AnimationEventListener::AnimationEventListener() {
    // The animator hands every clip event to the engine listener's handler.
    handler = [this](const std::string& eventName) { OnAnimationEvent(eventName); };
}

void AnimationEventListener::OnAnimationEvent(const std::string& eventName) {
    sceneObject().sendMessageUpwards(animationListenerMethodName, std::any(eventName));
}

}  // namespace game
