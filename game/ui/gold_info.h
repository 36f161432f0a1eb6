#pragma once

#include "engine/core/math.h"

namespace game {

/// One coin of a gold fly layout: its size factor and where it bursts to, as an offset from the
/// start point in the parent's local units.
struct GoldInfo {
    float scale = 1.0f;
    engine::Vec2 pos{0.0f};
};

}  // namespace game
