#pragma once

#include "game/ui/settle.h"

namespace game {

/// The panel that closes a lost level: shows the level, the run's gold and the multiplied total,
/// slides its flag in and restarts the same level from its button. It credits nothing and leaves
/// the saved level as it is.
///
/// Uses the settlement panel's fields and clean-up; "TitleBg" drops to anchored Y 0 and
/// `flagImage` slides to local X 0, so both are laid out away from there.
class Fail : public Settle {
  public:
    /// Its own opening, in place of the settlement panel's.
    void start() override;
};

}  // namespace game
