/*
 * Fills in the panel, reports the loss, wires the restart button and then runs the opening as one
 * sequence that ends by showing that button.
 */
#include "game/ui/fail.h"

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_events.h"
#include "game/flow/game_sounds.h"
#include "game/flow/saturating_int.h"
#include "game/flow/user_model.h"

namespace game {

namespace {

constexpr float kFlagSlideSeconds = 0.15f;
constexpr float kPauseSeconds = 0.4f;

}  // namespace

void Fail::start() {
    const std::int32_t levelId = UserModel::Instance().LevelId();
    // Saturating, so a huge product stops at the integer limit; 40 gold times 3 gives 120.
    cur_totalGold = SaturatingMul(DataManager::goldMult, DataManager::levelGainGold);
    // The stored level counts from 0: id 4 is shown as 5.
    showLevelAndGold(SaturatingAdd(levelId, 1));
    GameEvents::fail(engine(), {.levelId = levelId,
                                .gain = DataManager::levelGainGold,
                                .mult = DataManager::goldMult,
                                .total = cur_totalGold});

    if (nextButton)
        clickListener_ = nextButton->onClick().subscribe(*this, [this] {
            GameSounds::play(engine(), Sound::Button);
            reloadGameScene();
        });
    beginOpening();

    auto& tweens = engine::TweenManager::of(engine());
    engine::Ref<Fail> self(this);
    if (flagImage)
        seq.append(tweens.localMoveX(flagImage->node(), 0.0f, kFlagSlideSeconds));
    else
        seq.appendInterval(kFlagSlideSeconds);
    seq.appendInterval(kPauseSeconds);
    seq.appendCallback([self] {
        if (!self)
            return;
        // Lets go of the sequence before the button appears.
        self->seq = {};
        self->showButton();
    });
}

}  // namespace game
