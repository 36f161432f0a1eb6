/*
 * Loads the shipped GameScene through the real install path and checks that its canvas is wired
 * up: the HUD, guide, gold counter, rank rows, count-down and tip templates. The set-up stores a
 * gold amount, loads the scene and runs one tick so that components have started. The tests run no
 * further frames, and reach objects through the controller, by path or by type.
 */
#include <gtest/gtest.h>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/count_down.h"
#include "game/ui/game_ui.h"
#include "game/ui/guide.h"
#include "game/ui/rank_list.h"
#include "game/ui/user.h"

using namespace game;

namespace {

// The shipped GameScene's canvas, loaded and started the way the game does it.
class GameSceneUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        // Set before the scene exists, so the counter has to pick the amount up from the model
        // when it starts.
        UserModel::Instance().SetGold(2500);
        app::installGame(engine, registry, library);
        engine.loadSceneNow("GameScene");
        engine.tick(1.0f / 60.0f);
    }
    void TearDown() override {
        UserModel::ResetInstance();
        // Releases the pointer to the engine's random source while the engine still exists.
        UserModel::Configure(nullptr, nullptr);
    }
    // Null means either that the path found no object or that the object lacks the component.
    template <class T>
    T* find(const char* path) {
        engine::SceneObject* o = engine.scene().find(path);
        return o ? o->getComponent<T>() : nullptr;
    }

    // The engine is declared last and so destroyed first, before the registry and library it was
    // installed with.
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
    engine::Engine engine;
};

TEST_F(GameSceneUiTest, HudGoldGuideAndHiddenPanelsAreWired) {
    ASSERT_TRUE(GameController::ins);
    GameUI* hud = GameController::ins->gameUI.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->LevelText->text(), "Level 1");
    EXPECT_FALSE(hud->startButton->sceneObject().activeSelf());
    ASSERT_NE(hud->tipsTemplate, nullptr);
    ASSERT_NE(hud->nameTemplate, nullptr);

    Guide* guide = GameController::ins->guideComp.get();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->fingerImage->sceneObject().activeInHierarchy());
    EXPECT_TRUE(guide->navImage->sceneObject().activeInHierarchy());
    EXPECT_TRUE(guide->seq.isActive());

    User* counter = find<User>("Canvas/UserPanel");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->goldText->text(), "2,500");
    EXPECT_NE(find<engine::Image>("Canvas/UserPanel/GoldImage"), nullptr);

    // Looking up by path passes over inactive objects, so null here means hidden, not absent. The
    // atlas test finds the same component by type.
    EXPECT_EQ(engine.scene().find("Canvas/CountDown"), nullptr) << "hidden from the start";
    ASSERT_NE(find<RankList>("Canvas/RankList"), nullptr);
    for (const char* r : {"Canvas/RankList/ord1", "Canvas/RankList/ord5"}) {
        auto* group = find<engine::CanvasGroup>(r);
        ASSERT_NE(group, nullptr) << r;
        // The rows are present in the scene but start fully transparent.
        EXPECT_EQ(group->alpha(), 0.0f) << r;
    }
}

TEST_F(GameSceneUiTest, TheCountDownAtlasHasEveryNumber) {
    // The argument includes inactive objects, which is needed because the count-down starts
    // hidden.
    auto* countDown = engine.scene().findObjectOfType<CountDown>(true);
    ASSERT_NE(countDown, nullptr);
    ASSERT_NE(countDown->ui, nullptr);
    // Names come from the component's own lookup, so a sprite renamed in the atlas alone fails
    // here with its number.
    for (int n = -1; n <= 3; ++n)
        EXPECT_NE(countDown->ui->getSprite(CountDown::getSpriteName(n)), nullptr) << n;
}

TEST_F(GameSceneUiTest, TipTemplatesFitTheHud) {
    GameUI* hud = GameController::ins->gameUI.get();
    hud->ShowTipsByScaleAppear("Done!", {540, 960}, {1, 1, 1, 1}, {0, 0, 0, 1}, {2, -2}, 80);
    engine::Text* label = hud->createNameText();
    ASSERT_NE(label, nullptr);
    // Two children come with the scene and two are added by the calls above, so the tip and the
    // label must both be parented directly to the HUD.
    EXPECT_EQ(hud->node().childCount(), 4) << "level text, start button, tip, label";
}

}  // namespace
