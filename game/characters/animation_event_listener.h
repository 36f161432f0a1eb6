#pragma once

#include <string>

#include "engine/kits/animation/animation_event_listener.h"

namespace game {

/// Sits on the animated model below a runner: every event its animation clips raise is passed up
/// the scene tree, to the operation named `animationListenerMethodName` on every component of
/// this object and of each ancestor (the runner's Actor takes "OnAnimationEventListener").
/// Objects without such an operation are passed over.
class AnimationEventListener : public engine::AnimationEventListener {
  public:
    std::string animationListenerMethodName = "OnAnimationEventListener";

    AnimationEventListener();

    /// Raised by the animation clips of the model this sits on.
    void OnAnimationEvent(const std::string& eventName);
};

}  // namespace game
