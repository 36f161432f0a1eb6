/*
 * Plays the shipped GameScene to a win or a death and checks the panels that open, the gold and
 * level they leave behind, the scene reloads and what the frames would show. The fixture ticks the
 * engine at a fixed step and ends play by writing the player's state, after which the controller
 * opens a panel whose button reloads the scene. An extra engine system records counts for the
 * drawn frames, tagged with the scene load they follow. UserModel and DataManager keep their state
 * outside the engine, so it is reset before and after a test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/gl/scene_drawables.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_draw_list_builder.h"
#include "game/characters/player.h"
#include "game/course/door.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/fail.h"
#include "game/ui/game_ui.h"
#include "game/ui/settle.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// What each frame drawn would show, taken where the renderer draws: the plain white quads of
/// the canvases (an empty image slot drawn as a block) and the meshes of the course's doors.
class DrawnFrames : public engine::EngineSystem {
  public:
    struct Frame {
        int sceneLoads = 0;
        int whiteBlocks = 0;
        int doorMeshes = 0;
    };

    explicit DrawnFrames(engine::Engine& engine) : engine_(engine) {}

    // Builds the UI draw list and gathers the meshes itself from the current scene, so the counts
    // reflect the scene at render time and not after the tick.
    void render() override {
        Frame frame;
        frame.sceneLoads = engine_.sceneLoadCount();
        fonts_.beginFrame();
        engine::buildUiDrawList(engine_.scene(), fonts_, ui_);
        for (const engine::UiBatch& batch : ui_.batches) {
            // A batch with a texture or pixel data takes its look from there. What remains is
            // drawn in plain vertex colour.
            if (batch.texture || batch.pixels)
                continue;
            // A quad takes six indices, so the step lands on the first corner of each one: a batch
            // of 12 indices starting at 30 is read at 30 and 36. That corner's colour stands for
            // the whole quad.
            for (std::size_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6)
                if (isWhite(ui_.vertices[ui_.indices[i]].color))
                    ++frame.whiteBlocks;
        }
        engine::gatherDrawables(engine_.scene(), drawables_);
        // The search climbs the parents because a mesh may sit on an object below the one that
        // holds the Door.
        for (const auto& item : drawables_.meshes)
            if (item.renderer->sceneObject().getComponentInParent<Door>())
                ++frame.doorMeshes;
        frames.push_back(frame);
    }

    /// The first frame drawn after the scene load numbered `sceneLoads`.
    const Frame* firstAfterLoad(int sceneLoads) const {
        // Frames are stored in drawing order, so the first match is the earliest. The result is
        // null if nothing was drawn after that load, and the pointer goes stale once another frame
        // is recorded or the list is cleared.
        for (const Frame& f : frames)
            if (f.sceneLoads == sceneLoads)
                return &f;
        return nullptr;
    }

    std::vector<Frame> frames;

  private:
    // Faint white counts as well, since a block is visible at any alpha above zero.
    static bool isWhite(const engine::Color& c) {
        return c.x > 0.99f && c.y > 0.99f && c.z > 0.99f && c.w > 0.0f;
    }

    engine::Engine& engine_;
    engine::FontLibrary fonts_{engine::FontLibrary::defaultSearchDirs(HR_SOURCE_DIR "/content")};
    engine::UiDrawList ui_;
    engine::SceneDrawables drawables_;
};

// The shipped GameScene played to its end: the controller opens the shipped panels, and their
// buttons reload the scene for the next level or the same one.
class EndPanelsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        DataManager::ResetLevelCounters();
        app::installGame(engine, registry, library);
        // Added before the scene is loaded and ticked, so the very first frame is recorded. The
        // engine owns the system, and the raw pointer is good for as long as the engine lives.
        drawn = &engine.addSystem(std::make_unique<DrawnFrames>(engine));
        engine.loadSceneNow("GameScene");
        frames(1);
        ASSERT_TRUE(GameController::ins);
        GameController::ins->SetState(GameState::Gaming);
    }
    void TearDown() override {
        DataManager::ResetLevelCounters();
        UserModel::ResetInstance();
        // Drops the pointer to the engine's random source before the engine member is destroyed.
        UserModel::Configure(nullptr, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    // Truncating and adding one keeps the run from falling short: 2.9 s is 174 steps, so 174 or
    // 175 frames run, depending on float rounding.
    void run(float seconds) { frames(static_cast<int>(seconds / kFrame) + 1); }
    /// Ends the play the way the player's state machine would.
    void endPlay(Actor::State state) { GameController::ins->player->m_state = state; }
    // Gives the first match or null. Derived types match too, so asking for Settle also finds a
    // Fail.
    template <class T>
    T* panel() {
        auto found = engine.scene().findObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }

    // Members are destroyed in reverse order, so the engine goes first, while the registry and
    // library it was installed with still exist.
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
    engine::Engine engine;
    DrawnFrames* drawn = nullptr;
};

TEST_F(EndPanelsSceneTest, WinSettlesAndLoadsTheNextLevel) {
    // The panel total is expected to equal the 30 waiting, with no trace of the 2 gained, and the
    // balance then ends at 10 + 30 = 40.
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
    // The stored level has already moved from 0 to 1 when the panel opens, before any click.
    // Labels show the stored level plus one, hence "Level 2" after the reload.
    EXPECT_EQ(UserModel::Instance().LevelId(), 1);
    EXPECT_EQ(settle->cur_totalGold, 30);
    const int loadsBefore = engine.sceneLoadCount();

    run(1.0f);
    ASSERT_TRUE(settle->nextButton->isInteractable());
    ASSERT_TRUE(settle->nextButton->click());
    // The click does not load at once: the gold is credited within 0.9 s, and the load follows
    // before about 1.2 s.
    run(0.9f);
    EXPECT_EQ(UserModel::Instance().Gold(), 40);
    EXPECT_EQ(engine.sceneLoadCount(), loadsBefore);
    run(0.3f);
    EXPECT_EQ(engine.sceneLoadCount(), loadsBefore + 1);
    EXPECT_EQ(panel<Settle>(), nullptr);
    // The new scene needs a tick before its controller and HUD are read, and both are fetched
    // again through ins because the reload replaced the old ones.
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
    // The button does not appear until 1.05 s into the opening.
    run(1.1f);
    const int loadsBefore = engine.sceneLoadCount();
    ASSERT_TRUE(fail->nextButton->click());
    // Unlike after a win, the reload comes within two frames, and the 4 gold gained is not
    // credited.
    frames(2);
    EXPECT_EQ(engine.sceneLoadCount(), loadsBefore + 1);
    ASSERT_TRUE(GameController::ins);
    EXPECT_EQ(GameController::ins->gameUI->LevelText->text(), "Level 4");
    EXPECT_EQ(UserModel::Instance().LevelId(), 3);
    EXPECT_EQ(UserModel::Instance().Gold(), 10);
}

// The frame a panel opens in is drawn before the panel's start() has filled its image slots.
TEST_F(EndPanelsSceneTest, PanelsOpenWithoutWhiteBlocks) {
    const struct {
        const char* name;
        Actor::State end;
    } cases[] = {{"settlement", Actor::State::Win}, {"fail", Actor::State::Dead}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user model is not reset between the cases, so the level raised by the win carries
        // over into the second one.
        engine.loadSceneNow("GameScene");
        frames(1);
        ASSERT_TRUE(GameController::ins);
        GameController::ins->SetState(GameState::Gaming);
        // Leaves out the frames drawn before the end of play, so the index in a failure message
        // counts from that moment.
        drawn->frames.clear();
        endPlay(c.end);
        run(4.5f);
        // Without an open panel the zero counts would prove nothing. The check serves both cases
        // because Fail is also a Settle.
        ASSERT_NE(panel<Settle>(), nullptr);
        for (std::size_t i = 0; i < drawn->frames.size(); ++i)
            EXPECT_EQ(drawn->frames[i].whiteBlocks, 0) << "frame " << i << " after the end";
    }
}

TEST_F(EndPanelsSceneTest, EachLevelIsFirstDrawnWithItsFirstDoor) {
    const DrawnFrames::Frame* first = drawn->firstAfterLoad(engine.sceneLoadCount());
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->doorMeshes, 0) << "the game's first frame";

    endPlay(Actor::State::Win);
    run(4.5f);
    Settle* settle = panel<Settle>();
    ASSERT_NE(settle, nullptr);
    const int loadsBefore = engine.sceneLoadCount();
    ASSERT_TRUE(settle->nextButton->click());
    // Longer than the delay of about a second between the click and the load, so the new level has
    // been drawn by the time it is looked up.
    run(1.5f);
    ASSERT_EQ(engine.sceneLoadCount(), loadsBefore + 1);
    first = drawn->firstAfterLoad(loadsBefore + 1);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->doorMeshes, 0) << "the next level's first frame";
}

}  // namespace
