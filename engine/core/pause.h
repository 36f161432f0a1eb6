#pragma once

#include "engine/core/event.h"

namespace engine {

/// Why the game stopped: the window or the app told it, or the player asked.
enum class PauseCause {
    FocusLost,
    Minimised,
    Background,
    PlayerAsked,
};

/// Whether game time runs. A paused engine still draws its frames (the overlay that says so is
/// one of them) but advances neither time nor any game hook, physics step, routine or tween, so
/// the game carries on exactly where it stopped.
///
/// Only a game someone is looking at can pause: the window allows it when it opens, and a
/// headless or screenshot run, which has nobody to come back, never does.
class Pause {
  public:
    bool paused() const { return paused_; }
    /// What stopped the game last; meaningful while paused.
    PauseCause cause() const { return cause_; }

    /// Off until allowed; then pause() works.
    void allow(bool allowed);
    bool allowed() const { return allowed_; }

    /// Stops game time, unless already stopped or not allowed.
    void pause(PauseCause cause);
    /// Lets game time run again; nothing when it runs.
    void resume();

    /// Raised with the new state each time it changes (pause, then resume).
    Event<bool> onChanged;

  private:
    bool allowed_ = false;
    bool paused_ = false;
    PauseCause cause_ = PauseCause::PlayerAsked;
};

}  // namespace engine
