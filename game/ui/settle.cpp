/*
 * Runs the panel that ends a won level: it works out the reward, saves it with the next level,
 * plays the opening and leaves through the game scene's reload. The reward is saved as pending
 * gold at the start and credited only after the button is pressed, normally when the second coin
 * lands. The opening runs in seq, which hands over to the endless flag pulse in seq2;
 * cur_totalGold decides both the button's face and whether coins fly.
 */
#include "game/ui/settle.h"

#include <string>
#include <utility>

#include "engine/assets/content_service.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_loader.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/common.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_events.h"
#include "game/flow/game_sounds.h"
#include "game/flow/money_text.h"
#include "game/flow/profile_gold.h"
#include "game/flow/saturating_int.h"
#include "game/flow/user_model.h"

namespace game {

namespace {

constexpr float kBackgroundFadeSeconds = 0.1f;
constexpr float kTitleDropSeconds = 0.5f;
constexpr float kPauseSeconds = 0.4f;
constexpr float kButtonStartScale = 0.2f;
constexpr float kButtonPopSeconds = 0.15f;
constexpr float kFlagScale = 1.1f;
constexpr float kFlagSwellSeconds = 1.5f;
constexpr float kFlagRestSeconds = 0.1f;
constexpr float kDollarCoinScale = 1.4f;
constexpr float kGoldCoinScale = 0.35f;
// The shared layout's second and fourteenth landings.
constexpr int kCreditArrival = 1;
// This landing triggers the reload, so the layout has to bring at least fourteen coins or the
// panel would never leave.
constexpr int kLastArrival = 13;

void setText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->setText(value);
}

}  // namespace

void Settle::start() {
    UserModel& profile = UserModel::Instance();
    // Read before WinLevel moves the profile on: finishing level 4 reports 4 in the settle event
    // while the panel shows "Level 5".
    const std::int32_t levelId = profile.LevelId();

    if (multImage) {
        engine::ContentService* content = engine::ContentService::find(engine());
        auto sprite =
            content ? engine::findSprite(content->library(),
                                         "Textures/ui_mult" + std::to_string(DataManager::goldMult))
                    : nullptr;
        // A missing sprite leaves the slot empty, and off, so that nothing takes it for a block.
        multImage->setEnabled(sprite != nullptr);
        multImage->setSprite(std::move(sprite));
    }

    // The level's gain counts one time less than the multiplier, the waiting gold the full number
    // of times. With a gain of 30, 10 waiting and a multiplier of 3 this is 30 * 2 + 3 * 10 = 90;
    // with a multiplier of 1 only the 10 remain.
    cur_totalGold = SaturatingAdd(
        SaturatingMul(DataManager::levelGainGold, SaturatingAdd(DataManager::goldMult, -1)),
        SaturatingMul(DataManager::goldMult, DataManager::levelWaitToGainGold));
    // Held at the 32-bit limit rather than wrapping back to the first level. The total is saved
    // with the new level, so closing the game on this panel loses neither.
    const std::int32_t nextLevelId = SaturatingAdd(levelId, 1);
    profile.WinLevel(nextLevelId, cur_totalGold);
    showLevelAndGold(nextLevelId);
    GameEvents::settle(engine(), {.levelId = levelId,
                                  .gain = DataManager::levelGainGold,
                                  .wait = DataManager::levelWaitToGainGold,
                                  .mult = DataManager::goldMult,
                                  .total = cur_totalGold});

    // Reads cur_totalGold, so it has to follow the sum above.
    prepareButtonFace();
    if (nextButton)
        clickListener_ = nextButton->onClick().subscribe(*this, [this] {
            GameSounds::play(engine(), Sound::Button);
            onNextClicked();
        });
    // Creates seq, so it must run before the steps appended below. The title takes 0.5 s, the
    // button appears at 0.9 s and the flag starts at 1.3 s.
    beginOpening();

    engine::Ref<Settle> self(this);
    seq.appendInterval(kPauseSeconds);
    seq.appendCallback([self] {
        if (self)
            self->showButton();
    });
    seq.appendInterval(kPauseSeconds);
    seq.appendCallback([self] {
        if (self)
            self->startFlagPulse();
    });
}

// Both sequences can still be running here, and the flag pulse would never end by itself.
void Settle::onDestroy() {
    if (seq.isActive())
        seq.kill();
    seq = {};
    if (seq2.isActive())
        seq2.kill();
    seq2 = {};
}

void Settle::showLevelAndGold(std::int32_t levelNumber) {
    setText(levelText, "Level " + std::to_string(levelNumber));
    // Shows the plain gain of the level; the multiplied sum goes into the total text.
    setText(goldText, std::to_string(DataManager::levelGainGold));
    setText(totalGoldText, BigNumber(cur_totalGold, 0, 1000).ToString());
}

void Settle::beginOpening() {
    if (auto* background = sceneObject().getComponent<engine::Image>())
        engine::tweenAlpha(*background, 0.0f, kBackgroundFadeSeconds).from();

    seq = engine::TweenManager::of(engine()).sequence(engine::Ref<engine::Object>(this));
    engine::Node* title = Common::seekChildByName(&node(), "TitleBg");
    auto* rect = title ? title->sceneObject().getComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        // Stands in for the title's drop, so the button and the flag keep their times without a
        // title.
        seq.appendInterval(kTitleDropSeconds);
        return;
    }
    seq.append(engine::tweenAnchoredPositionY(*rect, 0.0f, kTitleDropSeconds)
                   .setEase(engine::Ease::OutBounce));
}

void Settle::showButton() {
    if (!nextButton)
        return;
    // Activation, position and start scale are set in one go, so the button first appears small
    // and centred in x, then grows from 0.2 to 1.
    engine::SceneObject& button = nextButton->sceneObject();
    button.setActive(true);
    engine::Node& n = button.node();
    const engine::Vec3 p = n.localPosition();
    n.setLocalPosition(engine::Vec3(0.0f, p.y, p.z));
    n.setLocalScale(engine::Vec3(kButtonStartScale));
    engine::TweenManager::of(engine())
        .scale(n, engine::Vec3(1.0f), kButtonPopSeconds)
        .setEase(engine::Ease::OutCirc);
}

void Settle::reloadGameScene() {
    // What the next play starts from: both panels end a level here.
    const UserModel& profile = UserModel::Instance();
    // Recorded before the load and after any credit, so the gold in it includes this level's
    // reward.
    GameEvents::profile(engine(), {.levelId = profile.LevelId(),
                                   .gold = profile.Gold(),
                                   .nextLayout = profile.RandomLevelId()});
    engine().loadScene("GameScene");
}

// Leaves one of two faces on the button: with no reward the icon's group goes and the label stays,
// with a reward the label goes and the icon stays.
void Settle::prepareButtonFace() {
    if (!nextButton)
        return;
    engine::Node& button = nextButton->node();
    if (cur_totalGold <= 0) {
        engine::Node* icon = Common::seekChildByName(&button, "GoldImage");
        // An icon right on the button has no group of its own; hiding its parent would hide the
        // button itself.
        if (icon && icon->parent() && icon->parent() != &button)
            icon->parent()->sceneObject().setActive(false);
    } else if (engine::Node* label = Common::seekChildByName(&button, "Font")) {
        label->sceneObject().setActive(false);
    }
}

void Settle::startFlagPulse() {
    // Runs from the last callback of seq, whose handle is no longer needed; from here on seq2 is
    // the one to stop.
    seq = {};
    auto& tweens = engine::TweenManager::of(engine());
    seq2 = tweens.sequence(engine::Ref<engine::Object>(this));
    if (flagImage) {
        engine::Node& flag = flagImage->node();
        seq2.append(tweens.scale(flag, engine::Vec3(kFlagScale), kFlagSwellSeconds)
                        .setEase(engine::Ease::Linear));
        seq2.appendInterval(kFlagRestSeconds);
        seq2.append(tweens.scale(flag, engine::Vec3(1.0f), kFlagSwellSeconds)
                        .setEase(engine::Ease::Linear));
        seq2.appendInterval(kFlagRestSeconds);
    } else {
        // Keeps the loop at the same 3.2 s when there is no flag, and gives the endless sequence a
        // length above zero.
        seq2.appendInterval(2.0f * (kFlagSwellSeconds + kFlagRestSeconds));
    }
    seq2.setLoops(-1);
}

void Settle::onNextClicked() {
    // Stops further presses while the coins fly; a second press would start another fly, with its
    // own credit and reload.
    if (nextButton)
        nextButton->setEnabled(false);
    // With no reward there is nothing to fly or credit, so the reload follows at once.
    if (cur_totalGold < 1) {
        reloadGameScene();
        return;
    }
    engine::Node* from = goldImage ? goldImage->node().parent() : nullptr;
    if (!from) {
        // Nothing to burst from: credit at once rather than keep the player waiting for it.
        creditPendingProfileGold(engine());
        reloadGameScene();
        return;
    }
    engine::Node& icon = goldImage->node();
    const engine::Vec3 start = icon.localPosition();
    // Without a counter icon the target stays at the start point, so the coins come back to where
    // they burst; their landings still credit and reload.
    engine::Vec3 target = start;
    engine::Node* userPanel = Common::seekChildByName(&node(), "UserPanel");
    // The counter lies under another parent, so its world position is converted into the local
    // space the coins move in.
    if (engine::Node* counterIcon = Common::seekChildByName(userPanel, "GoldImage"))
        target = from->inverseTransformPoint(counterIcon->position());
    // The coins wear the same sprite as the panel's gold image, and its name also picks their
    // size: 1.4 for "ui_dollar", 0.35 for the rest.
    const std::string skin = goldImage->sprite() ? goldImage->sprite()->name() : std::string();
    const float scale = skin == "ui_dollar" ? kDollarCoinScale : kGoldCoinScale;
    engine::Ref<Settle> self(this);
    // The reload hangs on the landing callback alone, so the press ends in a new scene only once
    // the coins arrive. The null layout selects the shared one that the landing constants count
    // on.
    Common::playGoldFlyEffect(
        start, target, skin, from,
        [self](int arrivalIndex) {
            if (self)
                self->onCoinLanded(arrivalIndex);
        },
        scale, nullptr, true, icon.localEulerAngles().z);
}

// The credit at index 1 comes before the reload at index 13, so the profile event and the next
// scene see the new gold. Other landings change nothing here.
void Settle::onCoinLanded(int arrivalIndex) {
    if (arrivalIndex == kCreditArrival)
        creditPendingProfileGold(engine());
    else if (arrivalIndex == kLastArrival)
        reloadGameScene();
}

}  // namespace game
