/*
 * Drives the game controller through its states in a scene built in code, with its content written
 * to a temporary folder. SetUp writes the files, points the shared user profile at a store in that
 * folder and clears the static level counters. buildScene then creates the objects and last the
 * controller, which reads the goods table on creation and loads its level in the first frame. The
 * tests set states or player fields, advance time with frames() and read the outcome from the
 * scene, the counters and the analytics sink. Profile and counters outlive a single test, so they
 * are reset around each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/content_service.h"
#include "engine/assets/open_content.h"
#include "engine/assets/settings_store.h"
#include "engine/core/engine.h"
#include "engine/kits/analytics.h"
#include "engine/tween/tween_manager.h"
#include "game/characters/player.h"
#include "game/course/npc.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/register_components.h"
#include "tests/engine/assets/temp_dir.h"
#include "tools/goods_table/goods_writer.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsEvent;

// An ofstream doesn't create folders, so the parents are made first. The stream is a temporary
// that closes at the end of its statement, so the text is in the file when the function returns.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Ids run from 1 to 3 and prices are 10, 20 and 30. As id equals level here, a lookup by level can
// be checked through the id alone.
std::vector<Table::Goods> threeGoods() {
    std::vector<Table::Goods> g(3);
    for (int i = 0; i < 3; ++i) {
        g[i].id = i + 1;
        g[i].name = "G" + std::to_string(i + 1);
        g[i].price = 10.0f * (i + 1);
        g[i].auctionCountMin = 2;
        g[i].auctionCountMax = 3;
    }
    return g;
}

// A content folder with four one-object level layouts, the two panels, two goods templates and
// a three-level goods table; a scene built in code around one controller.
class GameControllerTest : public ::testing::Test {
  protected:
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_controller"};
    void SetUp() override {
        dir = scratch.path() / (std::string("hr_controller_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        for (int n = 1; n <= 4; ++n)
            writeFile(dir / ("Level" + std::to_string(n) + ".json"),
                      R"({"name": "Level)" + std::to_string(n) + R"("})");
        writeFile(dir / "FailPanel.json", R"({"name": "FailPanel"})");
        writeFile(dir / "SettlePanel.json", R"({"name": "SettlePanel"})");
        writeFile(dir / "Goods1.json", R"({"name": "Goods1"})");
        writeFile(dir / "Goods2.json", R"({"name": "Goods2"})");
        // The table must be on disk before buildScene runs, because the controller reads it while
        // it is being added to its object.
        const auto bytes = Table::WriteGoodsBytes(threeGoods());
        fs::create_directories(dir / "assets");
        std::ofstream(dir / "assets" / "Goods.bytes", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

        // The store has to exist before Configure receives its raw pointer. The reset then drops
        // any profile held from before, so the next use reads this store.
        store = std::make_unique<engine::SettingsStore>(dir / "data");
        UserModel::Configure(store.get(), &engine.random());
        UserModel::ResetInstance();
        game::registerComponents(registry);
        library = std::make_unique<engine::ContentLibrary>(dir);
        engine::openContent(engine, *library, registry);
        engine.addSystem(std::make_unique<engine::ContentService>(*library));
        // The raw pointer is taken before the sink is moved into Analytics. The engine owns that
        // system, so the pointer is good for as long as the engine lives.
        auto sink = std::make_unique<engine::MemoryAnalyticsSink>();
        analytics = sink.get();
        engine.addSystem(std::make_unique<engine::Analytics>(std::move(sink)));
        DataManager::ResetLevelCounters();
    }
    // The profile instance goes first, then its pointers to the store and the random source. Both
    // belong to this fixture and are destroyed after TearDown, so a later test must not reach
    // them.
    void TearDown() override {
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
        fs::remove_all(dir);
    }

    // The scene of one play: a tagged player, a buildings node, a canvas and the controller.
    GameController& buildScene(int npcCount = 0) {
        engine::Scene& s = engine.scene();
        auto& playerObject = s.createObject("Player");
        playerObject.setTag("Player");
        player = &playerObject.addComponent<Player>();
        buildings = &s.createObject("Buildings");
        canvas = &s.createObject("Canvas");
        for (int i = 0; i < npcCount; ++i) {
            // Only the runner test asks for these, and it builds one scene, so entry i of
            // npcObjects is runner i.
            auto& o = s.createObject("Npc" + std::to_string(i));
            o.node().setPosition({float(i), 0, 10});
            npcObjects.push_back(&o);
            o.addComponent<Npc>();
        }
        auto& c = s.createObject("GameController").addComponent<GameController>();
        // The two references are set after addComponent returns, so they are available from the
        // first frame on but not while the controller is being created.
        c.buildingsNode = engine::Ref<engine::Node>(buildings->node());
        c.canvas = engine::Ref<engine::Node>(canvas->node());
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(1.0f / 60.0f);
    }
    // Looks at the first child only, and gives null while no level has been loaded.
    engine::SceneObject* levelUnderBuildings() const {
        return buildings->node().childCount() ? &buildings->node().child(0)->sceneObject()
                                              : nullptr;
    }

    fs::path dir;
    engine::Engine engine;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::ContentLibrary> library;
    std::unique_ptr<engine::SettingsStore> store;
    engine::MemoryAnalyticsSink* analytics = nullptr;
    Player* player = nullptr;
    engine::SceneObject* buildings = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::vector<engine::SceneObject*> npcObjects;
};

TEST_F(GameControllerTest, CreationRegistersTheInstanceAndReadsTheGoodsTable) {
    GameController& c = buildScene();
    EXPECT_EQ(GameController::ins.get(), &c);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_EQ(c.goodsTable().size(), 3u);
    // Levels count from 1. Both 0 and one past the last row give null instead of the nearest row.
    EXPECT_EQ(c.GetGoodsCfgByLv(0), nullptr);
    EXPECT_EQ(c.GetGoodsCfgByLv(4), nullptr);
    ASSERT_NE(c.GetGoodsCfgByLv(1), nullptr);
    EXPECT_EQ(c.GetGoodsCfgByLv(1)->id, 1);
    EXPECT_EQ(c.GetGoodsCfgByLv(3)->id, 3);

    // Templates are also counted from 1, so level 2 reads index 1. There are two of them against
    // three table rows, so level 3 has a row but no template.
    c.barterGoods = {library->load<engine::Template>("Goods1"),
                     library->load<engine::Template>("Goods2")};
    EXPECT_EQ(c.GetGoodsTemplateByLv(0), nullptr);
    EXPECT_EQ(c.GetGoodsTemplateByLv(2), c.barterGoods[1]) << "the last template";
    EXPECT_EQ(c.GetGoodsTemplateByLv(3), nullptr);
}

TEST_F(GameControllerTest, LayoutComesFromTheProfile) {
    const struct {
        int levelId;
        int randomLevelId;
        const char* level;
    } cases[] = {{0, 0, "Level1"}, {5, 0, "Level2"}, {3, 0, "Level4"},
                 {0, 3, "Level3"}, {9, 3, "Level3"}, {2, 7, "Level3"}};
    // With randomLevelId 0 the expected layout is levelId modulo 4, plus 1: 5 gives 1 + 1, Level2,
    // and 3 gives Level4. A stored 3 beats levelId 9, which would give Level2 by itself.
    for (const auto& c : cases) {
        store->setInt("levelId1", c.levelId);
        store->setInt("randomLevelId0", c.randomLevelId);
        // The profile is reloaded so that it sees the numbers just stored. The old scene is then
        // destroyed and flushed by hand, because no tick comes between it and the new scene.
        UserModel::ResetInstance();
        engine.scene().destroyAll();
        engine.scene().flushDestroyed();
        buildScene();
        frames(1);
        ASSERT_NE(levelUnderBuildings(), nullptr);
        EXPECT_EQ(levelUnderBuildings()->name(), c.level)
            << "levelId " << c.levelId << ", randomLevelId " << c.randomLevelId;
    }
}

TEST_F(GameControllerTest, AutoLoadOffLoadsNoLevel) {
    GameController& c = buildScene();
    // The flag is cleared after creation but before the first frame, which is when the level would
    // be loaded. The player is still found in that frame.
    c.isAutoLoadLevel = false;
    frames(1);
    EXPECT_EQ(levelUnderBuildings(), nullptr);
    EXPECT_EQ(c.player.get(), player);
}

TEST_F(GameControllerTest, GamingResetsTheCountersAndReportsTheStartOnce) {
    GameController& c = buildScene();
    frames(1);
    DataManager::levelGainGold = 5;
    DataManager::levelWaitToGainGold = 6;
    DataManager::goldMult = 3;
    c.SetState(GameState::Gaming);
    EXPECT_EQ(DataManager::levelGainGold, 0);
    EXPECT_EQ(DataManager::levelWaitToGainGold, 0);
    EXPECT_EQ(DataManager::goldMult, 1);
    // A second entry into Gaming would set this back to 0 and add a second start event, so the two
    // checks below catch either.
    DataManager::levelGainGold = 5;
    c.SetState(GameState::Gaming);
    EXPECT_EQ(DataManager::levelGainGold, 5) << "a request for the current state does nothing";
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].kind, AnalyticsEvent::Kind::LevelStarted);
    EXPECT_EQ(analytics->events[0].level, "0");
}

TEST_F(GameControllerTest, ReadyCountsTwoSecondsThenGaming) {
    GameController& c = buildScene();
    frames(1);
    c.SetState(GameState::Ready);
    // Two seconds are 120 frames. The state is still Ready after 119 and has changed by 121, which
    // leaves a frame of room for rounding.
    frames(119);
    EXPECT_EQ(c.GetState(), GameState::Ready);
    frames(2);
    EXPECT_EQ(c.GetState(), GameState::Gaming);
}

TEST_F(GameControllerTest, EndOfPlayReportsInTheFrameAndOpensThePanelLater) {
    const struct {
        Actor::State state;
        bool completed;
        int panelFrames;  // 60 frames a second
        const char* panel;
    } cases[] = {{Actor::State::Dead, false, 60, "FailPanel"},
                 {Actor::State::Win, true, 180, "SettlePanel"}};
    for (const auto& k : cases) {
        // Level 4 would use layout 4 modulo 4 plus 1, which is 1, so the "4" expected in the event
        // can't be the layout number.
        store->setInt("levelId1", 4);
        UserModel::ResetInstance();
        engine.scene().destroyAll();
        engine.scene().flushDestroyed();
        // The sink outlives the scenes, so events of the previous case are removed before the
        // counts below.
        analytics->events.clear();
        GameController& c = buildScene();
        frames(1);
        c.SetState(GameState::Gaming);
        DataManager::levelGainGold = 7;
        // The state is written straight into the player. The controller notices it in the next
        // frame and moves to End by itself.
        player->m_state = k.state;
        frames(1);
        EXPECT_EQ(c.GetState(), GameState::End);
        ASSERT_EQ(analytics->events.size(), 2u);
        const AnalyticsEvent& end = analytics->events[1];
        EXPECT_EQ(end.kind, AnalyticsEvent::Kind::LevelFinished);
        EXPECT_EQ(end.completed, k.completed);
        EXPECT_EQ(end.score, 7.0f);
        EXPECT_EQ(end.level, "4") << "the stored LevelId, not the layout or HUD number";
        EXPECT_EQ(canvas->node().childCount(), 0) << "no panel in the frame the state is seen";
        // The frame that saw the state counts as the first. For Dead that makes 1 + 58 = 59 frames
        // with no panel, and three more make 62, past the 60 expected.
        frames(k.panelFrames - 2);
        EXPECT_EQ(canvas->node().childCount(), 0) << k.panel << " too early";
        frames(3);
        ASSERT_EQ(canvas->node().childCount(), 1) << k.panel;
        EXPECT_EQ(canvas->node().child(0)->sceneObject().name(), k.panel);
        // Longer than either delay, and the player is still dead or winning, so a second panel or
        // event would have had time to show up.
        frames(240);
        EXPECT_EQ(canvas->node().childCount(), 1) << "End is final: one panel";
        EXPECT_EQ(analytics->events.size(), 2u);
    }
}

TEST_F(GameControllerTest, OtherRunnersAreHiddenAndRevealedInTurn) {
    GameController& c = buildScene(4);
    frames(1);
    for (auto* o : npcObjects)
        EXPECT_FALSE(o->activeSelf());
    ASSERT_EQ(c.npcs.size(), 4u);
    c.AppearNpcs();
    // Shown 0.1 s after effects at 0, 0.2, 0.4 and 0.6 s; a delay of 0 s means the next frame, so
    // the first runner shows one frame after 0.1 s (frames 7, 18, 30, 42 at 60 fps).
    std::vector<int> shownAt(4, -1);
    // An effect at 0.2 s falls on frame 12 and its runner shows 6 frames later, on 18; 24 + 6 and
    // 36 + 6 give the last two. The -1 marks a runner not yet seen, so only its first visible
    // frame is kept.
    for (int f = 1; f <= 60; ++f) {
        frames(1);
        for (int i = 0; i < 4; ++i)
            if (shownAt[i] < 0 && npcObjects[i]->activeSelf())
                shownAt[i] = f;
    }
    EXPECT_EQ(shownAt, (std::vector<int>{7, 18, 30, 42}));
}

TEST_F(GameControllerTest, RandomNamesNeverRepeatUntilTheListRunsOut) {
    GameController& c = buildScene();
    std::set<std::string> names;
    // The set drops duplicates, so 23 entries after 23 draws mean that no name came twice. The
    // draw after that finds the list empty.
    for (int i = 0; i < 23; ++i)
        names.insert(c.GetRandomName());
    EXPECT_EQ(names.size(), 23u);
    EXPECT_TRUE(names.count("Abigail") && names.count("Olga"));
    EXPECT_EQ(c.GetRandomName(), "") << "an empty list gives an empty name, not a crash";
}

TEST_F(GameControllerTest, BrokenGoodsTableStopsTheControllerLoudly) {
    // Replaces the good table from SetUp before a controller exists. The error has to come out of
    // addComponent itself, not out of a later frame.
    std::ofstream(dir / "assets" / "Goods.bytes", std::ios::binary) << "not a table";
    engine::Scene& s = engine.scene();
    auto& o = s.createObject("GameController");
    EXPECT_ANY_THROW(o.addComponent<GameController>());
}

}  // namespace
