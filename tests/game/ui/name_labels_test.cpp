/*
 * Checks the name labels that GameUI copies from its template and places over world points, and
 * the static OnShowTips broadcast that brings tips to an enabled HUD. The label tests need a
 * player as the reference for size: a label's scale is the player's distance from the camera
 * divided by the point's. The broadcast tests use the plain HUD fixture and watch the listener
 * count and the number of children under the HUD.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/characters/player.h"
#include "tests/game/ui/hud_fixture.h"

using namespace game;

namespace {

using engine::Vec3;
using ui_testing::HudTest;

// The camera sits at the origin; the player is 10 units in front of it.
class NameLabelsTest : public HudTest {
  protected:
    NameLabelsTest() {
        GameController& controller = addController();
        engine::SceneObject& p = scene().createObject("Player");
        p.node().setPosition({0, 0, 10});
        controller.player = engine::Ref<Player>(p.addComponent<Player>());
    }
};

TEST_F(NameLabelsTest, CreatesActiveLabelsUnderTheHud) {
    engine::Text* a = hud->createNameText();
    engine::Text* b = hud->createNameText();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->sceneObject().activeInHierarchy());
    EXPECT_EQ(a->node().parent(), &hud->node());
    EXPECT_EQ(a->fontSize(), 30) << "a copy of the name template";
}

TEST_F(NameLabelsTest, LabelSitsOverItsPointScaledByDistance) {
    // The distance is the straight line, not the depth: {6, 0, 8} has length 10 and gives 10 / 10
    // = 1, and {0, 3, 4} has length 5 and gives 10 / 5 = 2.
    const struct {
        Vec3 anchor;
        float scale;
    } cases[] = {
        {{6, 0, 8}, 1.0f},    // as far as the player, off to the side
        {{0, 0, 20}, 0.5f},   // twice as far
        {{0, 3, 4}, 2.0f},    // half as far
        {{0, 0, -10}, 1.0f},  // behind the camera, at the player's distance
    };
    // One label serves all cases, so each update has to replace the position and scale of the one
    // before.
    engine::Text* label = hud->createNameText();
    ASSERT_NE(label, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        hud->UpdateNameTextPosition(*label, c.anchor);
        ui_testing::expectNear(label->node().position(), camera->worldToScreenPoint(c.anchor));
        EXPECT_EQ(label->node().localScale(), Vec3(c.scale));
    }
}

TEST_F(NameLabelsTest, LabelWithoutPlayerIsPlacedButNotScaled) {
    GameController::ins->player = nullptr;
    engine::Text* label = hud->createNameText();
    // 0.7 is neither the default scale nor the 10 / 20 = 0.5 that a player would give, so any
    // write to the scale would show.
    label->node().setLocalScale(Vec3(0.7f));
    hud->UpdateNameTextPosition(*label, {0, 0, 20});
    ui_testing::expectNear(label->node().position(), camera->worldToScreenPoint({0, 0, 20}));
    EXPECT_EQ(label->node().localScale(), Vec3(0.7f));
}

using ShowTipsBroadcastTest = HudTest;

TEST_F(ShowTipsBroadcastTest, TheEnabledHudListens) {
    // The event is static and the HUD already listens, so this base includes it and later counts
    // are relative to it.
    const std::size_t before = GameUI::OnShowTips.listenerCount();
    GameUI::OnShowTips.invoke("+1", {0, 0, 10});
    EXPECT_EQ(hud->node().childCount(), 1);

    hud->setEnabled(false);
    EXPECT_EQ(GameUI::OnShowTips.listenerCount(), before - 1);
    GameUI::OnShowTips.invoke("+1", {0, 0, 10});
    EXPECT_EQ(hud->node().childCount(), 1) << "no listener, no tip";

    hud->setEnabled(true);
    EXPECT_EQ(GameUI::OnShowTips.listenerCount(), before);
    GameUI::OnShowTips.invoke("+1", {0, 0, 10});
    EXPECT_EQ(hud->node().childCount(), 2) << "one listener again, not two";

    hud->sceneObject().setActive(false);
    EXPECT_EQ(GameUI::OnShowTips.listenerCount(), before - 1);
    // Active again before the destroy, so there is a subscription for the destruction to remove.
    hud->sceneObject().setActive(true);
    scene().destroy(hud->sceneObject());
    engine.tick(ui_testing::kFrame);
    EXPECT_EQ(GameUI::OnShowTips.listenerCount(), before - 1);
}

}  // namespace
