// The three tip choreographies of the HUD.
#include "game/ui/game_ui.h"

#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/common.h"

namespace game {

namespace {

constexpr float kRise = 200.0f;
constexpr float kRiseSeconds = 0.5f;
// The fade ends at 0.4 + 0.2 = 0.6 s, after the 0.5 s rise, so destroying the tip at its end does
// not cut the rise short.
constexpr float kFadeDelay = 0.4f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kGrowScale = 1.5f;
constexpr float kPopSeconds = 0.2f;
constexpr float kHoldSeconds = 0.5f;

// A template without an outline still takes the text colour; the two outline values are then
// dropped.
void applyStyle(engine::SceneObject& tip, engine::Text& text, const engine::Color& textColor,
                const engine::Color& outlineColor, const engine::Vec2& outlineDistance) {
    if (auto* outline = tip.getComponent<engine::Outline>()) {
        outline->setEffectColor(outlineColor);
        outline->setEffectDistance(outlineDistance);
    }
    text.setColor(textColor);
}

}  // namespace

// Callers dereference the tip's text without a check, which holds because a copy lacking one is
// destroyed here and reported as null.
engine::SceneObject* GameUI::spawnTip() {
    if (!tipsTemplate)
        return nullptr;
    engine::SceneObject* tip = engine::instantiate(*tipsTemplate, scene(), &node());
    if (!tip)
        return nullptr;
    tip->setActive(true);
    if (!tip->getComponent<engine::Text>()) {
        scene().destroy(*tip);
        return nullptr;
    }
    return tip;
}

// The rise aims at an absolute height taken from the current one (y 50 goes to 250), so the tip
// must be in its final place before this is called. The fade's callback is what removes the tip;
// its Ref covers a tip destroyed earlier by something else.
void GameUI::riseAndFade(engine::SceneObject& tip, engine::Text& text) {
    auto& tweens = engine::TweenManager::of(engine());
    engine::Node& n = tip.node();
    tweens.localMoveY(n, n.localPosition().y + kRise, kRiseSeconds).setSnapping();
    engine::Ref<engine::SceneObject> owner(tip);
    engine::tweenAlpha(text, 0.0f, kFadeSeconds).setDelay(kFadeDelay).onComplete([owner] {
        if (owner)
            owner->scene().destroy(*owner);
    });
}

// Takes as long as the rise, so both end together; z stays at 1 because the tip is flat.
void GameUI::grow(engine::SceneObject& tip) {
    engine::TweenManager::of(engine()).scale(tip.node(), engine::Vec3(kGrowScale, kGrowScale, 1.0f),
                                             kRiseSeconds);
}

void GameUI::ShowTips(const std::string& text, const engine::Vec3& worldPos) {
    showTipAt(text, worldPos, nullptr);
}

void GameUI::ShowTips(const std::string& text, const engine::Vec3& worldPos,
                      const engine::Color& textColor, const engine::Color& outlineColor,
                      const engine::Vec2& outlineDistance) {
    const TipStyle style{textColor, outlineColor, outlineDistance};
    showTipAt(text, worldPos, &style);
}

void GameUI::showTipAt(const std::string& text, const engine::Vec3& worldPos,
                       const TipStyle* style) {
    // Checked before anything is spawned: a tip created without a camera would have no place to go
    // and no fade to remove it.
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera)
        return;
    const engine::Vec3 screen = camera->worldToScreenPoint(worldPos);
    engine::SceneObject* tip = spawnTip();
    if (!tip)
        return;
    auto& label = *tip->getComponent<engine::Text>();
    if (style)
        applyStyle(*tip, label, style->textColor, style->outlineColor, style->outlineDistance);
    label.setText(text);
    // Has to come before riseAndFade, which reads the position to work out where the rise ends.
    tip->node().setPosition(screen);
    grow(*tip);
    riseAndFade(*tip, label);
}

// Works as a chain: the pop's completion starts a delay on the HUD, and the delay's end calls
// riseAndFade. The tip is destroyed only at the end of that chain, at 0.2 + 0.5 + 0.6 = 1.3 s.
void GameUI::ShowTipsByScaleAppear(const std::string& text, const engine::Vec2& screenPos,
                                   const engine::Color& textColor,
                                   const engine::Color& outlineColor,
                                   const engine::Vec2& outlineDistance, int fontSize) {
    engine::SceneObject* tip = spawnTip();
    if (!tip)
        return;
    auto& label = *tip->getComponent<engine::Text>();
    applyStyle(*tip, label, textColor, outlineColor, outlineDistance);
    label.setText(text);

    // A template without a font size gives no ratio; its rectangle stays as laid out.
    if (engine::RectTransform* rect = label.rectTransform(); rect && label.fontSize() > 0) {
        // Needs the template's font size, so it runs before setFontSize; afterwards the ratio
        // would be 1. With a template size of 40 and a fontSize of 60 the ratio is 1.5, and a 200
        // by 50 rectangle becomes 300 by 75.
        const float ratio = static_cast<float>(fontSize) / static_cast<float>(label.fontSize());
        rect->setSize(rect->rect().size() * ratio);
    }
    label.setFontSize(fontSize);
    tip->node().setPosition(engine::Vec3(screenPos.x, screenPos.y, 0.0f));

    auto& tweens = engine::TweenManager::of(engine());
    engine::Ref<engine::SceneObject> owner(tip);
    engine::Ref<engine::Text> labelRef(label);
    engine::Ref<GameUI> self(this);
    // With from() the tween plays from zero up to the scale the tip already has, so the template's
    // own scale is kept.
    tweens.scale(tip->node(), engine::Vec3(0.0f, 0.0f, 1.0f), kPopSeconds)
        .from()
        .onComplete([self, owner, labelRef] {
            if (!self)
                return;
            // The HUD, the tip or its text can go away during the pop or the hold, so each stage
            // checks its Refs again.
            TimingExtensions::Delay(*self, kHoldSeconds, [self, owner, labelRef] {
                if (self && owner && labelRef)
                    self->riseAndFade(*owner, *labelRef);
            });
        });
    // Lasts as long as the pop, so it is over before the closing fade drives the same alpha.
    engine::tweenAlpha(label, 0.0f, kPopSeconds).from();
}

}  // namespace game
