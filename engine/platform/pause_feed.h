#pragma once

#include <set>

#include "engine/core/pause.h"
#include "engine/input/key.h"

namespace engine {

/// What the window tells the game about itself, in the platform's own words turned into ours.
enum class WindowChange {
    FocusLost,
    Minimised,
    /// Hidden: a browser tab put behind another (SDL's browser backend says the page's
    /// visibility this way) or a window unmapped.
    Hidden,
    /// The app is going, or has gone, to the background (phones).
    Background,
};

/// Decides, for each event a window reports, whether it pauses or resumes the game and whether
/// the game should still see it. Kept apart from the window so the rules can be tried without a
/// display.
///
/// The game pauses when its window loses focus, is minimised or hidden, or the app goes to the
/// background, and when the player presses Escape or P. While paused, any key, tap or click
/// continues; that key or finger is the player's answer to the overlay, so the game never sees
/// it, down or up.
class PauseFeed {
  public:
    explicit PauseFeed(Pause& pause) : pause_(pause) {}

    void windowChanged(WindowChange change);
    /// True when the key went to the pause (the game must not see it).
    bool keyDown(Key key);
    bool keyUp(Key key);
    /// Fingers by id (the window's mouse and touches). True when it went to the pause.
    bool fingerDown(int id);
    bool fingerMoved(int id) const;
    bool fingerUp(int id);

  private:
    Pause& pause_;
    std::set<Key> swallowedKeys_;
    std::set<int> swallowedFingers_;
};

}  // namespace engine
