#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {

/// Put next to an Animator (on the animated model): receives the events its clips raise and
/// passes each one on. With a `handler` set, the handler gets the event's name. Otherwise the
/// event goes up the scene tree with SceneObject::sendMessageUpwards, to every component of this
/// object and its ancestors: as a message named after the event (default), or, when
/// `messageName` is set, as that message with the event's name (a std::string) as its argument.
/// The argument is the event's name in both cases.
class AnimationEventListener : public Component {
  public:
    std::string messageName;
    std::function<void(const std::string& eventName)> handler;

    /// Called by the Animator for each event, in time order.
    void onAnimationEvent(const std::string& eventName);
};

}  // namespace engine
