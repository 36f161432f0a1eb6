#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/main_camera_cache.h"
#include "engine/tween/sequence_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/gold_info.h"
#include "game/ui/settings_panel.h"

namespace game {

/// The HUD on the game's screen-space canvas: writes the level number, spawns floating tips at
/// world or screen points and places the actors' name labels over their heads.
class GameUI : public engine::Component {
  public:
    using TemplateRef = std::shared_ptr<const engine::Template>;

    // Scene-set: startButton, LevelText, tipsTemplate, nameTemplate, settingsPanel.
    /// Hidden before the first frame.
    engine::Ref<engine::Button> startButton;
    /// "Level " and the 1-based level number.
    engine::Ref<engine::Text> LevelText;
    /// Any part asks for a plain tip through this: text and world position. The enabled HUD
    /// listens.
    static inline engine::Event<std::string, engine::Vec3> OnShowTips;
    /// One tip: a text with an outline on its root; copied once per tip.
    TemplateRef tipsTemplate;
    /// One name label: a text on its root.
    TemplateRef nameTemplate;
    /// The gear and its panel; a finger meant for them does not start or steer the run.
    engine::Ref<SettingsPanel> settingsPanel;

    /// Plain tip at the screen point of `worldPos`: rises 200 units, grows to 1.5 and fades out
    /// after 0.4 s over 0.2 s; gone after 0.6 s.
    void ShowTips(const std::string& text, const engine::Vec3& worldPos);
    /// The plain tip with its own text colour, outline colour and outline distance (x, y).
    void ShowTips(const std::string& text, const engine::Vec3& worldPos,
                  const engine::Color& textColor, const engine::Color& outlineColor,
                  const engine::Vec2& outlineDistance);
    /// A tip that pops in at a screen point (pixels) in 0.2 s, holds 0.5 s, then rises and fades
    /// like a plain tip without growing; gone after 1.3 s. The template's text rectangle is
    /// scaled with `fontSize` over the template's font size.
    void ShowTipsByScaleAppear(const std::string& text, const engine::Vec2& screenPos,
                               const engine::Color& textColor, const engine::Color& outlineColor,
                               const engine::Vec2& outlineDistance, int fontSize);

    /// A new, active name label under the HUD; valid for this call, keep it as a Ref.
    engine::Text* createNameText();
    /// Puts the label at the screen point of `worldPos` and scales it by the player's distance
    /// from the camera over the label's (1 at the player's distance).
    void UpdateNameTextPosition(engine::Text& nameText, const engine::Vec3& worldPos);
    /// Bursts five coins from the screen point of `worldPos` into the gold image of
    /// "UserPanel" beside the HUD; the second landing adds 5 to the profile's gold, and the
    /// landings pulse the gold image (one pulse at a time). Nothing happens without a main camera,
    /// a parent node or that gold image.
    void playGoldFlyEffect(const engine::Vec3& worldPos);

    /// Before the first frame: writes the level text, hides the start button, shows the guide.
    void start() override;
    /// Listens to OnShowTips while enabled.
    void onEnable() override;
    void onDisable() override;

  private:
    /// Name labels are placed every physics step, one call per runner.
    engine::MainCameraCache labelCamera_;

    struct TipStyle {
        engine::Color textColor;
        engine::Color outlineColor;
        engine::Vec2 outlineDistance;
    };
    /// A tip at the screen point of `worldPos`, styled when `style` is given.
    void showTipAt(const std::string& text, const engine::Vec3& worldPos, const TipStyle* style);
    /// A fresh copy of `tipsTemplate` under the HUD, active; null without a template or text.
    engine::SceneObject* spawnTip();
    /// The rise and the fade that end every tip; the fade's end destroys it.
    void riseAndFade(engine::SceneObject& tip, engine::Text& text);
    void grow(engine::SceneObject& tip);

    /// One landing of a HUD fly: credits at the second, pulses `goldImage` if no pulse runs.
    void onGoldLanded(int arrivalIndex, engine::Node& goldImage);

    /// The HUD's own coin layout.
    std::vector<GoldInfo> goldCfg{
        {0.6f, {-29.72f, 47.16f}}, {0.59f, {60.72f, 30.16f}},  {0.59f, {-40.72f, -37.16f}},
        {0.65f, {10.72f, 37.16f}}, {0.54f, {49.58f, -20.36f}},
    };
    /// The running pulse of the HUD's gold image, or none.
    engine::SequenceHandle goldSeq;

    engine::Subscription showTipsListener_;
};

}  // namespace game
