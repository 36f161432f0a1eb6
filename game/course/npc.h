#pragma once

#include "game/characters/actor.h"

/// Another runner in the level: a plain actor with a display name drawn from the controller on
/// its label. The controller hides it before the first frame and reveals it later, so its
/// start-up (and its name) comes when it is first shown.
class Npc : public Actor {
  public:
    /// The actor's start-up, then the label's text = GameController::ins->GetRandomName().
    void OnStart() override;
};
