/*
 * Turns window changes and input into pause and resume calls, and remembers which keys and fingers
 * the pause took. A press that is taken enters a set, and its release leaves the set and is
 * withheld as well, even though the game may be running again by then.
 */
#include "engine/platform/pause_feed.h"

namespace engine {

namespace {

PauseCause causeOf(WindowChange change) {
    switch (change) {
        case WindowChange::FocusLost:
            return PauseCause::FocusLost;
        case WindowChange::Minimised:
            return PauseCause::Minimised;
        case WindowChange::Hidden:
        case WindowChange::Background:
            return PauseCause::Background;
    }
    return PauseCause::Background;
}

}  // namespace

void PauseFeed::windowChanged(WindowChange change) {
    // Coming back (focus, restore, foreground) does not resume by itself: the player may not be
    // looking yet, and the overlay waits for them.
    pause_.pause(causeOf(change));
}

bool PauseFeed::keyDown(Key key) {
    // Tested before Escape and P, so that pressing either while paused resumes instead of asking
    // for another pause.
    if (pause_.paused()) {
        pause_.resume();
        swallowedKeys_.insert(key);
        return true;
    }
    if ((key == Key::Escape || key == Key::P) && pause_.allowed()) {
        pause_.pause(PauseCause::PlayerAsked);
        swallowedKeys_.insert(key);
        return true;
    }
    return false;
}

bool PauseFeed::keyUp(Key key) {
    // Goes by the set, not by paused(): a key held since before the pause still gets its release
    // through to the game.
    return swallowedKeys_.erase(key) > 0;
}

bool PauseFeed::fingerDown(int id) {
    if (!pause_.paused())
        return false;
    pause_.resume();
    swallowedFingers_.insert(id);
    return true;
}

bool PauseFeed::fingerMoved(int id) const {
    // Leaves the id in the set, since a drag sends many moves before its release.
    return swallowedFingers_.count(id) > 0;
}

bool PauseFeed::fingerUp(int id) {
    return swallowedFingers_.erase(id) > 0;
}

}  // namespace engine
