#pragma once

#include "game/characters/actor.h"

namespace engine {
class Collider;
}

namespace game {

/// Another runner in the level: a plain actor with a display name drawn from the controller on
/// its label. The controller hides it before the first frame and reveals it later, so its
/// start-up (and its name) comes when it is first shown. It runs and moves exactly as the actor
/// does, and nothing it touches concerns it.
class Npc : public Actor {
  public:
    /// Every frame: the actor's own step.
    void OnUpdate() override;
    /// The actor's start-up, then the label's text = GameController::ins->GetRandomName().
    void OnStart() override;
    /// Every physics step: the actor's own step.
    void OnFixedUpdate() override;

    /// Doorways, dollars and thorns are the player's business: nothing happens.
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
