#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"

namespace game {

namespace {

/// Seconds the bar and its text take to turn to a new class colour.
constexpr float kBarColorTime = 0.2f;
/// Height above the model of the point the bar is kept over.
constexpr float kBarHeight = 1.2f;

struct PriceClass {
    const char* text;
    int colorIndex;
};

/// The class of price `p` against the thresholds T0..T2: each test a strict greater-than, so a
/// price equal to a threshold falls in the lower class.
PriceClass priceClassOf(float p, const std::vector<float>& thresholds) {
    auto above = [&](std::size_t i) { return i < thresholds.size() && p > thresholds[i]; };
    if (above(2))
        return {"PRICELESS", 3};
    if (above(1))
        return {"EXPENSIVE", 2};
    if (above(0))
        return {"GENERAL", 1};
    return {"CHEAP", 0};
}

}  // namespace

engine::Color Player::BarColor(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= barColors.size())
        return engine::Color(1.0f);
    return barColors[static_cast<std::size_t>(index)];
}

void Player::UpdateBar() {
    if (!bar)
        return;
    const BarterGoods* goods = GetBarterGoodsInHand();
    const float p = goods ? goods->goodsCfg.price : 0.0f;

    // The top threshold is where the bar is full; a scene without one fills the bar for any
    // price above 0 rather than dividing by nothing.
    const float top = barColorsToPrice.size() > 3 ? barColorsToPrice[3] : 0.0f;
    bar->setFillAmount(top > 0.0f ? std::min(1.0f, p / top) : (p > 0.0f ? 1.0f : 0.0f));

    const PriceClass priceClass = priceClassOf(p, barColorsToPrice);
    const engine::Color color = BarColor(priceClass.colorIndex);

    engine::Node* holder = bar->node().parent();
    engine::Text* text = nullptr;
    if (holder) {
        const std::vector<engine::Text*>& texts = barTexts_.of(holder->sceneObject());
        text = texts.empty() ? nullptr : texts.front();
    }
    if (text)
        text->setText(priceClass.text);

    if (holder && modelTf)
        if (const engine::Camera* camera = barCamera_.get(scene()))
            holder->setPosition(camera->worldToScreenPoint(modelTf->position() +
                                                           engine::Vec3(0.0f, kBarHeight, 0.0f)));

    if (color != toBarColor) {
        toBarColor = color;
        barColorTween_.complete();
        barColorTween_ = engine::tweenColor(*bar, color, kBarColorTime);
        if (text) {
            barTextColorTween_.complete();
            barTextColorTween_ = engine::tweenColor(*text, color, kBarColorTime);
        }
    }
}

}  // namespace game
