#pragma once

#include "game/characters/actor.h"

/// The runner the person plays.
class Player : public Actor {};
