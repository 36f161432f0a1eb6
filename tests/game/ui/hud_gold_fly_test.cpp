/*
 * Follows GameUI::playGoldFlyEffect from a world point to the credited gold: the point is
 * projected through the camera, five coins burst from it on the canvas and fly to the counter's
 * icon, and their landings credit the user model and pulse the icon. The fixture builds camera,
 * HUD and icon, runs one frame and then counts the canvas's children, so the tests find coins by
 * their offset from that count. That first frame is also part of the engine's clock when a test
 * reads the time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_loader.h"
#include "game/ui/game_ui.h"
#include "tests/game/ui/panel_fixture.h"

using namespace game;

namespace {

using engine::Vec3;

// The HUD's five-coin layout.
const GoldInfo kHud[] = {
    {0.6f, {-29.72f, 47.16f}}, {0.59f, {60.72f, 30.16f}},  {0.59f, {-40.72f, -37.16f}},
    {0.65f, {10.72f, 37.16f}}, {0.54f, {49.58f, -20.36f}},
};

/// A camera at the origin looking along +Z, and on the canvas a full-screen HUD beside a gold
/// counter whose icon rests at scale 0.5.
class HudGoldFlyTest : public ui_testing::ContentUiTest {
  protected:
    HudGoldFlyTest() {
        engine::SceneObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<engine::Camera>();

        engine::SceneObject& h = scene().createObject("GameUI", &canvas->node());
        auto& rect = h.addComponent<engine::RectTransform>();
        // Anchors on opposite corners with a zero size delta make the HUD exactly as large as the
        // canvas.
        rect.setAnchors(engine::Vec2(0.0f), engine::Vec2(1.0f));
        rect.setSizeDelta(engine::Vec2(0.0f));
        hud = &h.addComponent<GameUI>();

        engine::SceneObject& panel = scene().createObject("UserPanel", &canvas->node());
        panel.addComponent<engine::RectTransform>().setAnchoredPosition({-300.0f, 800.0f});
        engine::SceneObject& icon = scene().createObject("GoldImage", &panel.node());
        // The icon is offset inside a panel that is itself offset, so its place has to be taken
        // through world space, not from its own local position.
        icon.addComponent<engine::RectTransform>().setAnchoredPosition({40.0f, 0.0f});
        icon.addComponent<engine::Image>().setSprite(
            engine::findSprite(library, "UI Sprite Atlas#ui_gold"));
        // A rest scale other than 1 shows whether the pulse returns to the icon's own scale.
        icon.node().setLocalScale(Vec3(0.5f, 0.5f, 1.0f));
        goldIcon = &icon.node();
        // The count is taken after a frame, so objects made during start-up are not mistaken for
        // coins.
        frames(1);
        coinsBefore = canvas->node().childCount();
    }

    // Coins follow the canvas's earlier children in layout order. The index holds only until the
    // first coin lands and is removed.
    engine::Node& coin(int i) { return *canvas->node().child(coinsBefore + i); }

    const Vec3 kWorld{1.0f, 2.0f, 10.0f};
    engine::Camera* camera = nullptr;
    GameUI* hud = nullptr;
    engine::Node* goldIcon = nullptr;
    int coinsBefore = 0;
};

TEST_F(HudGoldFlyTest, FiveCoinsBurstFromTheProjectedPoint) {
    hud->playGoldFlyEffect(kWorld);
    ASSERT_EQ(canvas->node().childCount(), coinsBefore + 5);
    // The screen point is brought into the canvas's local space, in which the coins' positions are
    // given.
    const Vec3 start = canvas->node().inverseTransformPoint(camera->worldToScreenPoint(kWorld));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(glm::length(coin(i).localPosition() - start), 1e-3f);
        EXPECT_EQ(coin(i).sceneObject().getComponent<engine::Image>()->sprite()->name(), "ui_gold");
    }
    // The burst is at full size now: coin 0 has 0.35 * 0.7 * 0.6 = 0.147. Coin 4 belongs to the
    // third pair and leaves only at 0.25 + 2 * 0.05 = 0.35 s.
    run(0.3f);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(coin(i).localScale().x, (0.35f * 0.7f) * kHud[i].scale, 1e-5f);
    }
    // The first pair leaves at 0.25 s; the fifth coin is still at its burst point.
    EXPECT_NEAR(coin(4).localPosition().x, start.x + kHud[4].pos.x, 1e-3f);
    EXPECT_NEAR(coin(4).localPosition().y, start.y + kHud[4].pos.y, 1e-3f);
    // 0.75 s after the call coin 0 has arrived but is removed only at 0.8 s, so coin(0) still
    // names it.
    run(0.45f);
    const Vec3 target = hud->node().inverseTransformPoint(goldIcon->position());
    EXPECT_LT(glm::length(coin(0).localPosition() - target), 1e-3f) << "flown onto the icon";
}

// Exactly 5 gold, once, at the second landing; the first pair starts one pulse between them,
// and the icon comes back to rest at 0.5.
TEST_F(HudGoldFlyTest, SecondLandingCreditsFiveAndLandingsPulseTheIcon) {
    UserModel::Instance().SetGold(20);
    hud->playGoldFlyEffect(kWorld);
    int framesToCredit = 0;
    // Stepping single frames stops the loop in the very frame of the credit; the cap of 120 ends
    // it if no credit comes.
    while (UserModel::Instance().Gold() == 20 && framesToCredit < 120) {
        frames(1);
        ++framesToCredit;
    }
    EXPECT_EQ(UserModel::Instance().Gold(), 25);
    // The fixture's own frame is subtracted to get the time since the call.
    EXPECT_NEAR(engine.time().time() - kFrame, 0.8, kFrame + 1e-4f) << "the first pair lands";
    EXPECT_EQ(canvas->node().childCount(), coinsBefore + 3) << "the landed pair is gone";
    // killTweensOf returns how many tweens it stopped, so counting the pulse also ends it here.
    EXPECT_EQ(engine::TweenManager::of(engine).killTweensOf(engine::Ref<engine::Object>(*hud)), 1)
        << "one pulse for the pair";
    // The first fly's last three coins are still in the air. The total of 30 shows that their
    // landings credit nothing more.
    hud->playGoldFlyEffect(kWorld);
    run(1.0f);
    EXPECT_EQ(UserModel::Instance().Gold(), 30);
    EXPECT_FLOAT_EQ(goldIcon->localScale().x, 0.5f);
    EXPECT_EQ(canvas->node().childCount(), coinsBefore);
    const auto golds = events("gold");
    ASSERT_EQ(golds.size(), 2u);
    EXPECT_EQ(golds[0]["gold"], 25);
    EXPECT_EQ(golds[1]["gold"], 30);
}

TEST_F(HudGoldFlyTest, PulseSwellsAndRests) {
    hud->playGoldFlyEffect(kWorld);
    // The first landing starts the pulse around now. The next 0.2 s are sampled frame by frame,
    // since the peak, at most 1.2 * 0.5 = 0.6, can fall on any of them.
    run(0.8f);
    float peak = 0.0f;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        peak = std::max(peak, goldIcon->localScale().x);
    }
    EXPECT_GT(peak, 0.55f);
    EXPECT_LE(peak, 0.6f + 1e-5f);
    run(0.3f);
    EXPECT_FLOAT_EQ(goldIcon->localScale().x, 0.5f);
}

TEST_F(HudGoldFlyTest, NoGoldImageNoFly) {
    // Removed at once and not at the end of a frame, so the call below already finds no icon.
    scene().destroyImmediate(goldIcon->sceneObject());
    hud->playGoldFlyEffect(kWorld);
    EXPECT_EQ(canvas->node().childCount(), coinsBefore);
}

}  // namespace
