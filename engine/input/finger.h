#pragma once

#include "engine/core/math.h"

namespace engine {

/// One finger on the screen (or the mouse while its button is held), as the input events hand
/// it out. Positions are screen pixels: x from the left edge, y from the bottom edge.
struct Finger {
    /// The contact's id as the source reported it; reused once the finger is up.
    int id = 0;
    /// Where the finger is now.
    Vec2 screenPosition{0, 0};
    /// Where it was at its previous report (the previous frame), or where it went down.
    Vec2 lastScreenPosition{0, 0};
    /// Where it went down.
    Vec2 startScreenPosition{0, 0};
    /// Movement since the previous report, in pixels: screenPosition - lastScreenPosition.
    Vec2 screenDelta{0, 0};
    /// Seconds of game time since it went down (0 in the frame it went down).
    float age = 0.0f;
    /// Went down in this frame.
    bool down = false;
    /// Lifted in this frame (only in the finger-up event).
    bool up = false;
};

}  // namespace engine
