/*
 * Runs the end of a course, from the walk to the stand through the auction to the win, along with
 * the camera work for winning and dying. The steps are chained by callbacks: StartFinish,
 * ArriveAtStand, ShowGoodsOnStand, then OnAuctionPrice once the level reports a price. They share
 * finish_, which StartFinish must fill first and which holds references that later steps test
 * again. When something needed for the sale is missing, EndWithEmptyHands takes over, so the
 * runner still reaches Win. FinishCameraStep moves the camera alongside, choosing its goal from
 * the runner's state.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/spinner.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/level.h"
#include "game/flow/common.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_sounds.h"
#include "game/flow/saturating_int.h"
#include "game/props/ragdoll.h"
#include "game/ui/game_ui.h"

namespace game {

namespace {

/// Seconds after Win before the win pose is chosen.
constexpr float kWinPoseDelay = 1.5f;
/// The death roll of the camera, degrees about its own forward, and its drop, metres.
constexpr float kDeadCameraRoll = 75.0f;
constexpr float kDeadCameraDrop = 1.0f;
constexpr float kDeadCameraSeconds = 1.0f;

constexpr float kLevelTextFadeSeconds = 0.1f;
/// How high the flight's curve rises above the straight line at its middle.
constexpr float kFlightArcHeight = 0.6f;
constexpr int kFlightCurveResolution = 10;
/// The goods lie on their back on the display, then get their own turn.
constexpr engine::Vec3 kGoodsLyingAngles{-90.0f, 0.0f, 0.0f};
constexpr float kGoodsTurnSeconds = 0.5f;
constexpr float kStandRise = 0.36f;
constexpr float kStandRiseSeconds = 3.0f;
constexpr float kStandSpinSpeed = -30.0f;

/// The count-down after the last bid: seconds from the price to each step.
constexpr float kCountThree = 1.0f;
constexpr float kCountTwo = 2.0f;
constexpr float kCountOne = 3.0f;
constexpr float kHammerDown = 4.5f;
// Must stay below kWinAfterPrice, so that the price is in the waiting total before Win is entered.
constexpr float kGoldAdded = 5.5f;
constexpr float kWinAfterPrice = 6.0f;
/// With nothing to sell the hammer falls at once and the runner wins shortly after.
constexpr float kEmptyHandsHammer = 1.0f;
constexpr float kEmptyHandsWin = 2.0f;

constexpr engine::Vec3 kWinEffectPosition{-0.5f, 0.5f, 2.7f};
constexpr engine::Vec3 kWinEffectScale{0.5f, 0.5f, 0.5f};

/// The camera's goals, as local points of the stand, and the height of its aim.
constexpr engine::Vec3 kStandCameraPoint{1.147f, 0.91f, 0.015f};
constexpr engine::Vec3 kWinCameraPoint{3.147f, 1.31f, 0.015f};
constexpr engine::Vec3 kCameraAimLift{0.0f, 0.7f, 0.0f};
/// Fractions of the way the camera goes per physics step.
constexpr float kStandCameraRate = 0.05f;
// With a fixed goal, a rate of 0.03 leaves about 22% of the gap after 50 steps, where 0.05 leaves
// about 8%, so the win camera drifts more slowly.
constexpr float kWinCameraRate = 0.03f;

/// Turns `from` toward `to` by `t` of the angle between them, and moves its length by `t` of
/// the difference of lengths.
engine::Vec3 slerpVector(const engine::Vec3& from, const engine::Vec3& to, float t) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    const float length = fromLength + (toLength - fromLength) * t;
    // A vector of almost no length has no usable direction, so the two are blended in a straight
    // line and the divisions below never see a zero length.
    if (fromLength < 1e-6f || toLength < 1e-6f)
        return from + (to - from) * t;
    const engine::Vec3 a = from / fromLength;
    const engine::Vec3 b = to / toLength;
    // Rounding can carry the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    const float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    // Nearly equal directions give a cross product too short to serve as an axis; just the length
    // needs to change.
    if (angle < 1e-5f)
        return a * length;
    // Opposite directions have no plane of their own; any perpendicular will do.
    engine::Vec3 axis = glm::cross(a, b);
    // The second fallback covers vectors that lie along kUp themselves, for which the cross
    // product with kUp is zero too.
    if (glm::length(axis) < 1e-6f) {
        axis = glm::cross(a, engine::kUp);
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(a, engine::kRight);
    }
    const engine::Quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    // The unit direction is turned first and then given the blended length: (2, 0, 0) toward (0,
    // 0, 4) at t = 0.5 gives length 3 at 45 degrees, about (2.12, 0, 2.12).
    return turn * a * length;
}

/// The stand below the finish area, looked up each time: either may be gone.
engine::Node* findStand(engine::Scene& scene) {
    engine::SceneObject* finish = scene.findWithTag("Finish");
    return finish ? Common::seekChildByName(&finish->node(), "tai zi") : nullptr;
}

}  // namespace

// Gives the duration of the flight path in ArriveAtStand; ids 1, 5 and 8 take 0.3 seconds longer
// than the rest.
float Player::GoodsFlightSeconds(int id) {
    return id == 1 || id == 5 || id == 8 ? 1.5f : 1.2f;
}

// Callers index the result as 0 to 3 for "3...", "2...", "1..." and "Done!", so it must keep four
// entries in this order. A 1080 by 1920 screen gives x = 540 and y = 1260, 1160, 1060 and 960.
std::vector<engine::Vec2> Player::CountDownTipPositions(int width, int height) {
    const engine::Vec2 center(static_cast<float>(width / 2), static_cast<float>(height / 2));
    return {center + engine::Vec2(0, 300), center + engine::Vec2(0, 200),
            center + engine::Vec2(0, 100), center};
}

void Player::EnterWin() {
    if (!modelTf)
        return;
    // The "MainCamera" contact may have hidden the model.
    modelTf->sceneObject().setActive(true);
    // Looking along the reversed forward turns the model half a circle about its own up axis.
    modelTf->setRotation(engine::lookRotation(-modelTf->forward(), modelTf->up()));
    TimingExtensions::Delay(*this, kWinPoseDelay, [this] {
        // Picks one of two win poses with even odds.
        const float winType = engine().random().range(0, 100) < 50 ? 0.0f : 1.0f;
        // Tested inside the delayed call, because the animation may have changed during the wait.
        if (m_animation && m_animation->animator) {
            m_animation->animator->setFloat("winType", winType);
            m_animation->animator->setTrigger("win");
        }
    });
}

void Player::EnterDead() {
    if (!virtualCamera)
        return;
    // The targets are cleared before the tweens start, so that following the runner does not
    // compete with the roll and the drop.
    virtualCamera->lookAt = nullptr;
    virtualCamera->follow = nullptr;
    engine::Node& cameraNode = virtualCamera->node();
    auto& tweens = engine::TweenManager::of(engine());
    const engine::Vec3 angles = cameraNode.localEulerAngles();
    tweens.localRotate(cameraNode, angles + engine::Vec3(0, 0, kDeadCameraRoll),
                       kDeadCameraSeconds);
    tweens.moveY(cameraNode, cameraNode.position().y - kDeadCameraDrop, kDeadCameraSeconds);
}

void Player::StartFinish() {
    // A fresh context drops any references left from an earlier finish.
    finish_ = FinishContext{};
    if (bar && bar->node().parent())
        bar->node().parent()->sceneObject().setActive(false);
    // FinishCameraStep reads this flag to keep the stand camera going after ArriveAtStand has set
    // Idle.
    isSheildTouch = true;
    // The actor refuses Gliding; the runner takes it itself and leaves the path.
    m_state = State::Gliding;

    engine::SceneObject* area = scene().findWithTag("Finish");
    if (virtualCamera) {
        virtualCamera->lookAt = nullptr;
        virtualCamera->follow = nullptr;
    }
    if (GameController::ins && GameController::ins->gameUI &&
        GameController::ins->gameUI->LevelText)
        engine::tweenAlpha(*GameController::ins->gameUI->LevelText, 0.0f, kLevelTextFadeSeconds);
    if (!area || !modelTf) {
        // A course without a stand still ends: the runner wins with what it earned.
        EndWithEmptyHands();
        return;
    }
    // Stored after the check above, so an ending without a stand or a model leaves finishArea and
    // hammer empty.
    finish_->finishArea = engine::Ref<engine::SceneObject>(*area);

    engine::Node* playerPos = Common::seekChildByName(&area->node(), "PlayerPos");
    if (engine::Node* goodsPos = Common::seekChildByName(&area->node(), "GoodsPos"))
        finish_->goodsPos = engine::Ref<engine::Node>(*goodsPos);
    // The first Animator found under the finish area is taken as the hammer. It is raised here and
    // brought down in HammerDown.
    if (engine::Animator* hammer = area->getComponentInChildren<engine::Animator>()) {
        finish_->hammer = engine::Ref<engine::Animator>(*hammer);
        hammer->setTrigger("up");
    }

    const engine::Vec3 from = modelTf->position();
    const engine::Vec3 p = playerPos ? playerPos->position() : from;
    // The height stays the model's own, so the walk is level even if "PlayerPos" lies higher or
    // lower.
    const engine::Vec3 to(p.x, from.y, p.z);
    // Covering 6 units at speed 4 takes 1.5 seconds. A speed of 0 or less gives 0 seconds, which
    // avoids the division, and a missing "PlayerPos" also gives a zero distance.
    const float walkSeconds = speed > 0.0f ? glm::distance(from, to) / speed : 0.0f;
    // The tween may outlast the player, so its callback holds a Ref and tests it before use.
    engine::Ref<Player> self(*this);
    engine::TweenManager::of(engine())
        .move(*modelTf, to, walkSeconds)
        .setEase(engine::Ease::Linear)
        .onComplete([self] {
            if (self)
                self->ArriveAtStand();
        });
}

void Player::ArriveAtStand() {
    SetState(State::Idle);
    BarterGoods* g = GetBarterGoodsInHand();
    // Arriving without goods, or with no "GoodsPos" to put them on, skips the auction.
    if (!g || !finish_ || !finish_->goodsPos) {
        EndWithEmptyHands();
        return;
    }
    finish_->goods = engine::Ref<BarterGoods>(*g);
    engine::Node& goodsPos = *finish_->goodsPos;
    const int id = g->goodsCfg.id;
    const auto slot = static_cast<std::size_t>(id - 1);
    // Ids start at 1 and the table at 0, so id 3 reads entry 2. The id >= 1 test matters because
    // id 0 would wrap to a huge slot.
    const bool hasSlot = id >= 1 && slot < goodsShowStandPosOffsets.size();

    // Parenting comes before the turn below, whose angles are local and so are measured against
    // goodsPos.
    g->node().setParent(&goodsPos, true);
    const engine::Vec3 target =
        goodsPos.transformPoint(hasSlot ? goodsShowStandPosOffsets[slot] : engine::Vec3(0.0f));

    engine::Node* mover = &g->node();
    if (id == 1) {
        // A figure is carried by its handle; the body hangs from it.
        if (Ragdoll* figure = g->sceneObject().getComponent<Ragdoll>();
            figure && figure->handPoint) {
            figure->handPoint->setParent(&goodsPos, true);
            mover = figure->handPoint.get();
        }
    }
    // Read after the mover is chosen, since a figure's hand point need not be where its root is.
    const engine::Vec3 start = mover->position();
    // From (0, 1, 0) to (2, 1, 4) the curve passes through (1, 1.6, 2).
    const engine::Vec3 middle = (start + target) * 0.5f + engine::Vec3(0, kFlightArcHeight, 0);

    auto& tweens = engine::TweenManager::of(engine());
    engine::Ref<Player> self(*this);
    tweens.movePath(*mover, {middle, target}, GoodsFlightSeconds(id), kFlightCurveResolution)
        .onComplete([self] {
            if (self)
                self->ShowGoodsOnStand();
        });
    // A figure gets no turn. Other goods finish theirs in 0.5 seconds, well before the flight of
    // at least 1.2 seconds ends.
    if (id != 1) {
        // The angle table is checked against its own size, as it may be shorter than the offset
        // table; goods without an entry just lie on their back.
        const bool hasAngle = id >= 1 && slot < goodsShowStandAngleOffsets.size();
        tweens.localRotate(
            g->node(),
            kGoodsLyingAngles + (hasAngle ? goodsShowStandAngleOffsets[slot] : engine::Vec3(0.0f)),
            kGoodsTurnSeconds);
    }
}

// The goods or the finish area may have gone during the flight, so both are tested again. A
// missing "showStand" only skips the rise and spin, but a missing level ends the sale.
void Player::ShowGoodsOnStand() {
    if (!finish_ || !finish_->finishArea || !finish_->goods) {
        EndWithEmptyHands();
        return;
    }
    if (engine::Node* stand = Common::seekChildByName(&finish_->finishArea->node(), "showStand")) {
        engine::TweenManager::of(engine()).moveY(*stand, stand->position().y + kStandRise,
                                                 kStandRiseSeconds);
        if (auto* spinner = stand->sceneObject().getComponent<engine::Spinner>())
            spinner->speed = kStandSpinSpeed;
    }
    Level* level = FindLevel();
    if (!level) {
        EndWithEmptyHands();
        return;
    }
    engine::Ref<Player> self(*this);
    // Recorded before the auction starts, so the id is already set whenever the price callback
    // arrives.
    soldGoodsLevel = finish_->goods->goodsCfg.id;
    level->StartAuction(*finish_->goods, [self](float price) {
        if (self)
            self->OnAuctionPrice(price);
    });
}

// Schedules the whole ending at once, with each delay measured from the price and not from the
// step before: the count at 1, 2 and 3 seconds, the hammer at 4.5, the gold at 5.5 and the win at
// 6.
void Player::OnAuctionPrice(float price) {
    soldFor = price;
    const std::vector<engine::Vec2> at =
        CountDownTipPositions(engine().screenWidth(), engine().screenHeight());
    // The positions are captured by copy, because the local vector is gone by the time the delayed
    // calls run.
    TimingExtensions::Delay(*this, kCountThree, [this, at] {
        ShowFinishTip("3...", at[0]);
        GameSounds::play(engine(), Sound::Count3);
    });
    TimingExtensions::Delay(*this, kCountTwo, [this, at] {
        ShowFinishTip("2...", at[1]);
        GameSounds::play(engine(), Sound::Count2);
    });
    TimingExtensions::Delay(*this, kCountOne, [this, at] {
        ShowFinishTip("1...", at[2]);
        GameSounds::play(engine(), Sound::Count1);
    });
    TimingExtensions::Delay(*this, kHammerDown, [this, at] { HammerDown(at[3]); });
    TimingExtensions::Delay(*this, kGoldAdded, [price] {
        if (GameController::ins && GameController::ins->LevelSucceedEffectTemplate) {
            // The object is switched on and placed directly; no copy of it is made.
            engine::SceneObject& effect = *GameController::ins->LevelSucceedEffectTemplate;
            effect.setActive(true);
            effect.node().setLocalPosition(kWinEffectPosition);
            effect.node().setLocalScale(kWinEffectScale);
        }
        DataManager::levelWaitToGainGold =
            SaturatingAdd(DataManager::levelWaitToGainGold, SaturatingFromFloat(price));
    });
    TimingExtensions::Delay(*this, kWinAfterPrice, [this] { SetState(State::Win); });
}

// The shared way out when there is no sale: it adds no gold and leaves soldFor as it was, but
// still brings the hammer down and enters Win.
void Player::EndWithEmptyHands() {
    const std::vector<engine::Vec2> at =
        CountDownTipPositions(engine().screenWidth(), engine().screenHeight());
    TimingExtensions::Delay(*this, kEmptyHandsHammer, [this, at] { HammerDown(at[3]); });
    TimingExtensions::Delay(*this, kEmptyHandsWin, [this] { SetState(State::Win); });
}

void Player::HammerDown(const engine::Vec2& doneAt) {
    // Without a hammer its motion and sound are skipped, while the "Done!" tip and the closing
    // sound still come.
    if (finish_ && finish_->hammer) {
        finish_->hammer->setTrigger("down");
        GameSounds::play(engine(), Sound::Hammer);
    }
    ShowFinishTip("Done!", doneAt);
    GameSounds::play(engine(), Sound::CountDone);
}

// Without a game UI no text appears; the callers play their sounds themselves, so the count can
// still be heard.
void Player::ShowFinishTip(const std::string& text, const engine::Vec2& at) {
    if (!GameController::ins || !GameController::ins->gameUI)
        return;
    GameController::ins->gameUI->ShowTipsByScaleAppear(text, at, engine::Color(1.0f),
                                                       engine::Color(0.0f, 0.0f, 0.0f, 1.0f),
                                                       engine::Vec2(2.0f, 2.0f), doneTextFontSize);
}

void Player::FinishCameraStep() {
    // Idle alone is not enough, as the runner can be idle without having reached the finish;
    // isSheildTouch tells the two apart.
    if (m_state == State::Gliding || (m_state == State::Idle && isSheildTouch))
        StandCameraStep();
    else if (m_state == State::Win)
        WinCameraStep();
}

void Player::StandCameraStep() {
    engine::Node* stand = findStand(scene());
    if (!stand || !virtualCamera)
        return;
    engine::Node& n = virtualCamera->node();
    const engine::Vec3 goal = stand->transformPoint(kStandCameraPoint);
    const engine::Vec3 position = n.position();
    const engine::Vec3 forward = n.forward();
    // Each step covers 5% of what is left, so a gap of 10 shrinks to 9.5 and then to 9.025.
    n.setPosition(position + (goal - position) * kStandCameraRate);
    // Measured from the position just set, so the aim fits where the camera now is.
    const engine::Vec3 toStand = stand->position() + kCameraAimLift - n.position();
    // With the camera on the aim point there is no direction to normalize, so the rotation is left
    // alone for this step.
    if (glm::length(toStand) < 1e-6f)
        return;
    const engine::Vec3 dir = glm::normalize(toStand);
    n.setRotation(engine::lookRotation(forward + (dir - forward) * kStandCameraRate));
}

void Player::WinCameraStep() {
    engine::Node* stand = findStand(scene());
    if (!stand || !virtualCamera || !modelTf)
        return;
    engine::Node& n = virtualCamera->node();
    const engine::Vec3 goal = stand->transformPoint(kWinCameraPoint);
    const engine::Vec3 forward = n.forward();
    // slerpVector treats the position as a vector from the world origin, so the camera swings
    // around the origin instead of moving in a straight line.
    n.setPosition(slerpVector(n.position(), goal, kWinCameraRate));
    // The aim moves from the stand to the runner here, again measured after the camera's move.
    const engine::Vec3 toModel = modelTf->position() + kCameraAimLift - n.position();
    if (glm::length(toModel) < 1e-6f)
        return;
    n.setRotation(
        engine::lookRotation(slerpVector(forward, glm::normalize(toModel), kWinCameraRate)));
}

}  // namespace game
