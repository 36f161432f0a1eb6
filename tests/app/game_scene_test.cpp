#include <gtest/gtest.h>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/kits/analytics.h"
#include "engine/kits/event_log.h"
#include "game/characters/player.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"

namespace {

// The shipped content, loaded the way the game loads it.
class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        app::installGame(engine, registry, library);
    }
    void TearDown() override { UserModel::ResetInstance(); }

    engine::Engine engine;
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
};

TEST_F(GameSceneTest, GameSceneLoadsItsControllerAndTheFirstLevel) {
    engine.loadSceneNow("GameScene");
    engine::Scene& scene = engine.scene();
    ASSERT_TRUE(GameController::ins);
    EXPECT_GE(GameController::ins->goodsTable().size(), 8u);
    ASSERT_NE(scene.findWithTag("MainCamera"), nullptr);
    EXPECT_EQ(scene.find("Canvas")->layer(), engine.layers().nameToLayer("UI"));
    EXPECT_GE(engine.layers().nameToLayer("NoCollison"), 0) << "project settings applied";
    engine.tick(1.0f / 60.0f);
    EXPECT_TRUE(GameController::ins->player);
    EXPECT_EQ(GameController::ins->LoadedLayout(), 1);
    EXPECT_NE(scene.find("Buildings/Level1"), nullptr);
}

TEST_F(GameSceneTest, EveryLayoutAndPanelTemplateLoads) {
    for (const char* name :
         {"Level1", "Level2", "Level3", "Level4", "FailPanel", "SettlePanel", "GameScene"}) {
        EXPECT_NO_THROW(library.load<engine::Template>(name)) << name;
    }
}

}  // namespace
