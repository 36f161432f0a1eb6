#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/ui/game_ui.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {

using namespace game;

/// A camera at the origin looking along +Z, a canvas and a HUD whose tip template is a 300 x 50
/// text of font size 40 with an outline, and whose name template is a plain text.
class HudTest : public UiTest {
  protected:
    HudTest() {
        camera = &addCamera();
        engine::SceneObject& canvas = addCanvas();
        engine::SceneObject& o = build(
            R"({"name": "GameUI", "components": ["RectTransform", "GameUI"]})", &canvas.node());
        hud = o.getComponent<GameUI>();
        hud->tipsTemplate = parse(R"({"name": "Tip", "components": [
            {"RectTransform": {"sizeDelta": [300, 50]}},
            {"Text": {"fontSize": 40, "color": [1, 1, 1, 0.8]}},
            {"Outline": {"effectColor": [0, 0, 0, 0.5], "effectDistance": [1, -1]}}]})");
        hud->nameTemplate = parse(
            R"({"name": "Name", "components": ["RectTransform", {"Text": {"fontSize": 30}}]})");
    }

    /// The tip created last under the HUD.
    engine::Ref<engine::SceneObject> lastTip() const {
        const engine::Node& n = hud->node();
        if (n.childCount() == 0)
            return {};
        return engine::Ref<engine::SceneObject>(n.child(n.childCount() - 1)->sceneObject());
    }

    engine::Camera* camera = nullptr;
    GameUI* hud = nullptr;
};

}  // namespace ui_testing
