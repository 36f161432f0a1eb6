/*
 * Hands an animation event to the handler if one is set, and otherwise sends it up the scene tree
 * as a message.
 */
#include "engine/kits/animation/animation_event_listener.h"

#include <any>

#include "engine/core/scene_object.h"

namespace engine {

void AnimationEventListener::onAnimationEvent(const std::string& eventName) {
    if (handler) {
        auto run = handler;  // the handler may replace itself
        run(eventName);
        return;
    }
    const std::string& message = messageName.empty() ? eventName : messageName;
    sceneObject().sendMessageUpwards(message, std::any(eventName));
}

}  // namespace engine
