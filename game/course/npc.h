#pragma once

#include "game/characters/actor.h"

/// Another runner in the level: hidden at the start and revealed by the controller.
class Npc : public Actor {};
