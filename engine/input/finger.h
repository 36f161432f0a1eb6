#pragma once

#include "engine/core/math.h"

namespace engine {

/// One finger on the screen (or the mouse while its button is held), as the input events hand
/// it out. Origin at the bottom-left corner, x to the right, y up.
///
/// A finger is kept in reference units (see TouchSpace): what the game does with a finger reads
/// those, so that the same swipe does the same on every screen. The screen pixels beside them
/// are derived from the units at the current screen size, for what is drawn in pixels (the UI's
/// hit tests, rays through the camera).
struct Finger {
    /// The contact's id as the source reported it; reused once the finger is up.
    int id = 0;

    /// Where the finger is now, in reference units.
    Vec2 position{0, 0};
    /// Where it was at its previous report (the previous frame), or where it went down.
    Vec2 lastPosition{0, 0};
    /// Where it went down.
    Vec2 startPosition{0, 0};
    /// Movement since the previous report: position - lastPosition.
    Vec2 delta{0, 0};

    /// position, in pixels of the screen as it is this frame.
    Vec2 screenPosition{0, 0};
    /// lastPosition, in pixels.
    Vec2 lastScreenPosition{0, 0};
    /// startPosition, in pixels.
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
