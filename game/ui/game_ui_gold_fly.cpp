// The HUD's gold fly: coins from a world point into the gold counter's icon.
#include <string>

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "game/flow/common.h"
#include "game/flow/data_manager.h"
#include "game/flow/profile_gold.h"
#include "game/flow/saturating_int.h"
#include "game/flow/user_model.h"
#include "game/ui/game_ui.h"

namespace game {

namespace {

// Gold added once per fly, however many coins are in the layout.
constexpr std::int32_t kFlyReward = 5;
// Comes to 0.245; goldCfg carries a further factor for each coin.
constexpr float kCoinScale = 0.35f * 0.7f;
constexpr float kPulseScale = 0.6f;
constexpr float kRestScale = 0.5f;
constexpr float kPulseStepSeconds = 0.05f;

}  // namespace

// Both ends of the flight are worked out once, here, so coins in the air do not follow a moving
// actor or camera. The gold waits for the landing callback, so a call that returns early adds
// none.
void GameUI::playGoldFlyEffect(const engine::Vec3& worldPos) {
    engine::Node* parent = node().parent();
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!parent || !camera)
        return;
    engine::Node* userPanel = Common::seekChildByName(parent, "UserPanel");
    engine::Node* goldNode = Common::seekChildByName(userPanel, "GoldImage");
    if (!goldNode || !goldNode->sceneObject().getComponent<engine::Image>())
        return;

    const engine::Vec3 target = node().inverseTransformPoint(goldNode->position());
    const engine::Vec3 start = parent->inverseTransformPoint(camera->worldToScreenPoint(worldPos));
    // Coins land after this call has returned, when the HUD or the image may be gone; the Refs let
    // the callback check both.
    engine::Ref<GameUI> self(this);
    engine::Ref<engine::Node> goldImage(*goldNode);
    Common::playGoldFlyEffect(
        start, target, "ui_gold", parent,
        [self, goldImage](int arrivalIndex) {
            if (self && goldImage)
                self->onGoldLanded(arrivalIndex, *goldImage);
        },
        kCoinScale, &goldCfg, true, 0.0f);
}

void GameUI::onGoldLanded(int arrivalIndex, engine::Node& goldImage) {
    // Indices count from 0, so 1 is the second coin: 100 gold becomes 105, and near the 32-bit
    // limit the sum stops there. This comes before the pulse check so that a running pulse cannot
    // swallow the credit.
    if (arrivalIndex == 1)
        writeProfileGold(engine(), SaturatingAdd(UserModel::Instance().Gold(), kFlyReward));
    // A pulse cut short with its image never reached its callback; it counts as none.
    if (goldSeq.isActive())
        return;
    auto& tweens = engine::TweenManager::of(engine());
    engine::Ref<GameUI> self(this);
    goldSeq = tweens.sequence(engine::Ref<engine::Object>(this));
    goldSeq.append(tweens.scale(goldImage, engine::Vec3(kPulseScale), kPulseStepSeconds));
    // The pulse settles at 0.5 whatever scale the icon had before, so its laid-out scale has to
    // match.
    goldSeq.append(tweens.scale(goldImage, engine::Vec3(kRestScale), kPulseStepSeconds));
    goldSeq.appendCallback([self] {
        if (self)
            self->goldSeq = {};
    });
}

}  // namespace game
