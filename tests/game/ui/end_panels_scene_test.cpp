#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/characters/player.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/fail.h"
#include "game/ui/game_ui.h"
#include "game/ui/settle.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped GameScene played to its end: the controller opens the shipped panels, and their
// buttons reload the scene for the next level or the same one.
class EndPanelsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        DataManager::ResetLevelCounters();
        app::installGame(engine, registry, library);
        engine.loadSceneNow("GameScene");
        frames(1);
        ASSERT_TRUE(GameController::ins);
        GameController::ins->SetState(GameState::Gaming);
    }
    void TearDown() override {
        DataManager::ResetLevelCounters();
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    void run(float seconds) { frames(static_cast<int>(seconds / kFrame) + 1); }
    /// Ends the play the way the player's state machine would.
    void endPlay(Actor::State state) { GameController::ins->player->m_state = state; }
    template <class T>
    T* panel() {
        auto found = engine.scene().findObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }

    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
    engine::Engine engine;
};

TEST_F(EndPanelsSceneTest, WinSettlesAndLoadsTheNextLevel) {
    UserModel::Instance().SetGold(10);
    DataManager::levelGainGold = 2;
    DataManager::levelWaitToGainGold = 30;
    endPlay(Actor::State::Win);
    run(2.9f);
    EXPECT_EQ(panel<Settle>(), nullptr) << "3 s after the win";
    run(0.2f);
    Settle* settle = panel<Settle>();
    ASSERT_NE(settle, nullptr);
    EXPECT_EQ(settle->node().parent(), GameController::ins->canvas.get());
    EXPECT_EQ(UserModel::Instance().LevelId(), 1);
    EXPECT_EQ(settle->cur_totalGold, 30);
    const int loadsBefore = engine.sceneLoadCount();

    run(1.0f);
    ASSERT_TRUE(settle->nextButton->isInteractable());
    ASSERT_TRUE(settle->nextButton->click());
    run(0.9f);
    EXPECT_EQ(UserModel::Instance().Gold(), 40);
    EXPECT_EQ(engine.sceneLoadCount(), loadsBefore);
    run(0.3f);
    EXPECT_EQ(engine.sceneLoadCount(), loadsBefore + 1);
    EXPECT_EQ(panel<Settle>(), nullptr);
    frames(1);
    ASSERT_TRUE(GameController::ins);
    EXPECT_EQ(GameController::ins->gameUI->LevelText->text(), "Level 2");
    EXPECT_EQ(UserModel::Instance().Gold(), 40);
}

TEST_F(EndPanelsSceneTest, DeathOffersTheSameLevelAgain) {
    UserModel::Instance().SetLevelId(3);
    UserModel::Instance().SetGold(10);
    DataManager::levelGainGold = 4;
    endPlay(Actor::State::Dead);
    run(0.9f);
    EXPECT_EQ(panel<Fail>(), nullptr) << "1 s after the death";
    run(0.2f);
    Fail* fail = panel<Fail>();
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(panel<Settle>(), fail) << "the fail panel is a settlement panel";
    EXPECT_EQ(fail->levelText->text(), "Level 4");
    run(1.1f);
    const int loadsBefore = engine.sceneLoadCount();
    ASSERT_TRUE(fail->nextButton->click());
    frames(2);
    EXPECT_EQ(engine.sceneLoadCount(), loadsBefore + 1);
    ASSERT_TRUE(GameController::ins);
    EXPECT_EQ(GameController::ins->gameUI->LevelText->text(), "Level 4");
    EXPECT_EQ(UserModel::Instance().LevelId(), 3);
    EXPECT_EQ(UserModel::Instance().Gold(), 10);
}

}  // namespace
