#pragma once

#include "engine/core/component.h"

/// The HUD: level number, gold counter and floating tips.
class GameUI : public engine::Component {};
