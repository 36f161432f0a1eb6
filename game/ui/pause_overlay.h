#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace game {

/// The "tap to continue" sheet over the HUD: shown while the engine is paused (the window lost
/// focus, went to the background, or the player pressed Escape or P), hidden when the game runs.
/// It only shows the state; the window's event feed decides when to pause and resume.
class PauseOverlay : public engine::Component {
  public:
    // Scene-set: sheet.
    /// The dimmed full-screen sheet; its object (with the words on it) is what shows and hides.
    engine::Ref<engine::Image> sheet;

    /// Shows the sheet whatever the engine's state: pictures of the overlay (--show-pause) are
    /// taken from a run that must keep its clock going to reach the picture's time.
    void showForPicture();
    bool shown() const;

    /// Matches the engine's state and follows it while enabled.
    void onEnable() override;
    void onDisable() override;

  private:
    void show(bool shown);

    bool forPicture_ = false;
    engine::Subscription pauseListener_;
};

}  // namespace game
