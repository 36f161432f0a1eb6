#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/animation/animator.h"
#include "engine/tween/tween_manager.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_events.h"
#include "game/props/ragdoll.h"
#include "game/ui/game_ui.h"

namespace game {

namespace {

/// Seconds an item takes to settle into the hand.
constexpr float kIntoHandTime = 0.2f;
/// Seconds "model2" takes for its turn at a pick-up.
constexpr float kSpinTime = 0.4f;
/// Height above the model of the pick-up tip and of the pick-up effect.
constexpr float kTipHeight = 0.9f;
constexpr float kPickUpEffectHeight = 0.5f;

/// A 32-bit float in its shortest general decimal form: 150, -20, 2.5.
std::string shortestText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    return std::string(text, result.ptr);
}

/// The tip of a pick-up: "+150$" for a gain (or none), "-20$" for a loss.
std::string priceChangeText(float diff) {
    return diff >= 0.0f ? "+" + shortestText(diff) + "$" : shortestText(diff) + "$";
}

}  // namespace

BarterGoods* Player::GetBarterGoodsInHand() const {
    // A figure being destroyed counts as nothing at once, as an item below the hand does.
    BarterGoods* figure = holdBarterGoods.get();
    if (figure && figure->isDestroying())
        figure = nullptr;
    return BarterGoods::FindInHand(holdGoodsHand.get(), figure);
}

bool Player::IsBetterThanGoodsInHand(int goodLv) const {
    return BarterGoods::IsBetterThan(GetBarterGoodsInHand(), goodLv);
}

void Player::PickUpBarterGoods(engine::Node& goodsTf) {
    BarterGoods* old = GetBarterGoodsInHand();
    const float oldPrice = old ? old->goodsCfg.price : 0.0f;
    if (old) {
        engine::Ref<BarterGoods> oldRef(old);
        TimingExtensions::Delay(*this, 0.0f, [oldRef] {
            if (oldRef)
                oldRef->DestroyEx();
        });
    }

    BarterGoods* g = goodsTf.sceneObject().getComponent<BarterGoods>();
    // Only goods items can be held; anything else stays where it is.
    if (!g)
        return;
    SetBlend(static_cast<float>(g->goodsCfg.id) * 0.2f);
    if (auto* animator = g->sceneObject().getComponent<engine::Animator>())
        animator->setTrigger("run");

    engine::TweenManager& tweens = engine::TweenManager::of(engine());
    Ragdoll* figure = goodsTf.sceneObject().getComponent<Ragdoll>();
    if (figure) {
        holdBarterGoods = engine::Ref<BarterGoods>(g);
        goodsTf.setParent(nullptr, true);
        engine::Node* handParent = holdGoodsHand ? holdGoodsHand->parent() : nullptr;
        if (figure->handPoint && holdGoodsHand)
            figure->handPoint->setParent(handParent, true);
        figure->PickUpByPlayer(handParent);
    } else if (holdGoodsHand) {
        engine::Vec3 targetScale = goodsTf.lossyScale();
        if (goodsTf.parent())
            targetScale /= goodsTf.parent()->localScale().y;
        if (goodsTf.parent()) {
            goodsTf.setParent(holdGoodsHand.get(), true);
            tweens.localMove(goodsTf, engine::Vec3(0.0f), kIntoHandTime);
            tweens.localRotate(goodsTf, engine::Vec3(0.0f), kIntoHandTime);
            tweens.scale(goodsTf, targetScale, kIntoHandTime);
        } else {
            // A loose item joins the hand on the next frame and keeps its scale.
            engine::Ref<engine::Node> item(goodsTf);
            engine::Ref<engine::Node> hand = holdGoodsHand;
            TimingExtensions::Delay(*this, 0.0f, [this, item, hand] {
                if (!item || !hand)
                    return;
                item->setParent(hand.get(), true);
                engine::TweenManager& t = engine::TweenManager::of(engine());
                t.localMove(*item, engine::Vec3(0.0f), kIntoHandTime);
                t.localRotate(*item, engine::Vec3(0.0f), kIntoHandTime);
            });
        }
    }

    if (engine::Node* model2 = Common::seekChildByName(modelTf.get(), "model2"))
        tweens.localRotateAdd(*model2, 360.0f, engine::kUp, kSpinTime);

    const float diff = g->goodsCfg.price - oldPrice;
    if (GameController::ins && GameController::ins->gameUI && modelTf)
        GameController::ins->gameUI->ShowTips(
            priceChangeText(diff), modelTf->position() + engine::Vec3(0.0f, kTipHeight, 0.0f),
            diff >= 0.0f ? BarColor(3) : BarColor(0), engine::Color(1.0f), engine::Vec2(2.0f));
    if (GameController::ins)
        PlayEffectAtModel(GameController::ins->PickUpGoodsEffectTemplate, kPickUpEffectHeight);
    LightImpact();

    GameEvents::goodsPicked(engine(), g->goodsCfg.id, g->goodsCfg.price);
}

}  // namespace game
