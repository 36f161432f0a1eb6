/*
 * Sets up the in-run display and serves floating labels. Tips arrive through the OnShowTips event
 * while the component is enabled; name labels are created by createNameText and then placed by
 * calls to UpdateNameTextPosition, which follows a world point on screen.
 */
#include "game/ui/game_ui.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "game/characters/player.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_events.h"
#include "game/flow/saturating_int.h"
#include "game/flow/user_model.h"
#include "game/ui/guide.h"

namespace game {

void GameUI::start() {
    // Held at the 32-bit limit like the end panels, so a hand-edited profile cannot overflow it.
    const std::string text =
        "Level " + std::to_string(SaturatingAdd(UserModel::Instance().LevelId(), 1));
    if (LevelText)
        LevelText->setText(text);
    // Sent even when there is no LevelText to show it.
    GameEvents::hud(engine(), text);
    if (startButton)
        startButton->sceneObject().setActive(false);
    if (GameController::ins && GameController::ins->guideComp)
        GameController::ins->guideComp->SetFingerVisiable(true);
}

void GameUI::onEnable() {
    showTipsListener_ =
        OnShowTips.subscribe([this](const std::string& text, const engine::Vec3& worldPos) {
            ShowTips(text, worldPos);
        });
}

void GameUI::onDisable() {
    // Pairs with the subscription in onEnable, so a disabled UI gets no tips.
    showTipsListener_.reset();
}

engine::Text* GameUI::createNameText() {
    if (!nameTemplate)
        return nullptr;
    engine::SceneObject* label = engine::instantiate(*nameTemplate, scene(), &node());
    if (!label)
        return nullptr;
    label->setActive(true);
    // Null if the copy's root has no Text, so callers must test the result.
    return label->getComponent<engine::Text>();
}

void GameUI::UpdateNameTextPosition(engine::Text& nameText, const engine::Vec3& worldPos) {
    const engine::Camera* camera = labelCamera_.get(scene());
    if (!camera)
        return;
    engine::Node& label = nameText.node();
    label.setPosition(camera->worldToScreenPoint(worldPos));

    // Without a player the label is still moved but keeps its scale.
    if (!GameController::ins || !GameController::ins->player)
        return;
    const engine::Vec3 eye = camera->node().position();
    const engine::Vec3 toLabel = worldPos - eye;
    const engine::Vec3 toPlayer = GameController::ins->player->node().position() - eye;
    const float labelDistance2 = glm::dot(toLabel, toLabel);
    // A label right at the camera has no size to keep; leave it as it is.
    if (labelDistance2 <= 0.0f)
        return;
    // Player distance over label distance: with the player 10 away, a label at 20 gets 0.5 and one
    // at 5 gets 2. Dividing the squares first needs just one root.
    const float scale = std::sqrt(glm::dot(toPlayer, toPlayer) / labelDistance2);
    label.setLocalScale(engine::Vec3(1.0f) * scale);
}

}  // namespace game
