#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/sequence_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

/// The panel that closes a won level: before its first frame it advances the saved level, saving
/// the total with it as pending gold (UserModel::WinLevel), and shows the level, the run's gold,
/// the multiplier reached and the total; its next button bursts coins into the panel's gold
/// counter, credits the pending total at the second landing and reloads the game scene at the
/// last.
///
/// The template holds an image on its root (the background), "TitleBg" (a rectangle that drops to
/// anchored Y 0), "UserPanel" with a "GoldImage" (where the coins land), and under the next button
/// (inactive at first) a plain label "Font" and a gold group holding "GoldImage".
class Settle : public engine::Component {
  public:
    // Scene-set.
    /// "Level " and the number of the level just won.
    engine::Ref<engine::Text> levelText;
    /// The run's gold already credited (levelGainGold).
    engine::Ref<engine::Text> goldText;
    /// Shown by the opening; disabled by its first click.
    engine::Ref<engine::Button> nextButton;
    /// The multiplier reached, as the sprite "Textures/ui_mult" + goldMult (empty when missing).
    engine::Ref<engine::Image> multImage;
    /// Pulses for ever once the panel is open.
    engine::Ref<engine::Image> flagImage;
    /// The reward icon the coins burst from; its sprite picks the coin sprite and size.
    engine::Ref<engine::Image> goldImage;
    /// The total to be credited, as money text.
    engine::Ref<engine::Text> totalGoldText;

    /// The total worked out by the opening.
    std::int32_t cur_totalGold = 0;
    /// The opening choreography while it runs.
    engine::SequenceHandle seq;
    /// The endless flag pulse.
    engine::SequenceHandle seq2;

    /// The opening.
    void start() override;
    /// Kills the choreographies without completing them.
    void onDestroy() override;

  protected:
    /// "Level " and `levelNumber`, the run's gold and cur_totalGold as money text.
    void showLevelAndGold(std::int32_t levelNumber);
    /// The start both panels open with: the background fades in over 0.1 s, and `seq` begins
    /// with "TitleBg" dropping to anchored Y 0 over 0.5 s, bouncing (an interval of the same
    /// length when the template has none, so that the rest of the opening keeps its timing).
    void beginOpening();
    /// Activates the next button at local X 0 and pops it from 0.2 to full size in 0.15 s.
    void showButton();
    /// Requests the reload of the game scene at the end of this frame.
    void reloadGameScene();

    engine::Subscription clickListener_;

  private:
    void prepareButtonFace();
    void startFlagPulse();
    void onNextClicked();
    void onCoinLanded(int arrivalIndex);
};

}  // namespace game
