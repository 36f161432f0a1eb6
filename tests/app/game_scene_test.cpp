/*
 * Loads the game's content through installGame into a real engine and checks that scenes, layouts
 * and the goods table fit together. One fixture reads the source tree's content folder directly,
 * while the other works on a scratch copy so that a test can overwrite the goods table. Both reset
 * the shared UserModel before and after each test. Once GameScene is loaded, GameController::ins
 * is the way in to the loaded state, and some tests also tick one frame before looking.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/analytics.h"
#include "engine/kits/event_log.h"
#include "engine/kits/message_on_trigger.h"
#include "engine/kits/spinner.h"
#include "engine/physics/collider.h"
#include "game/characters/player.h"
#include "game/course/buyyer.h"
#include "game/course/door.h"
#include "game/course/npc.h"
#include "game/flow/game_controller.h"
#include "game/flow/goods.h"
#include "game/flow/goods_limits.h"
#include "game/flow/user_model.h"
#include "game/props/thorn.h"
#include "tests/engine/assets/temp_dir.h"
#include "tools/goods_table/goods_csv.h"
#include "tools/goods_table/goods_writer.h"

using namespace game;

namespace {

// The shipped content, loaded the way the game loads it.
class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // UserModel is reached through static calls, so its state would carry over from one test
        // to the next. Each test has its own engine, so the random source has to be pointed at the
        // new one here, before the game is installed.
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
    // The controller and its table are checked straight after the load, but the player and the
    // first layout only after one frame has run.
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

TEST_F(GameSceneTest, TheRunnersWeaponAndShieldMeetNothingButBoxes) {
    engine.loadSceneNow("GameScene");
    const engine::LayerTable& layers = engine.layers();
    const int box = layers.nameToLayer("Box");
    ASSERT_GE(box, 0);
    const Player* player = engine.scene().findObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
    // Counts the zones that were really examined. Without it, a renamed tag would make the loop
    // skip every collider and the test would pass having checked nothing.
    int found = 0;
    for (const engine::Collider* c :
         player->sceneObject().getComponentsInChildren<engine::Collider>(true)) {
        const engine::SceneObject& o = c->sceneObject();
        if (o.tag() != "Slice" && o.tag() != "PlayerShield")
            continue;
        ++found;
        SCOPED_TRACE(o.name());
        EXPECT_TRUE(c->isTrigger());
        // Riding on the runner's body, anything else they met (a doorway, a dollar, a thorn)
        // would reach the runner before the runner got there.
        for (int layer = 0; layer < 32; ++layer)
            if (!layers.layerToName(layer).empty()) {
                // The equality tests both directions: the Box layer must collide with the zone,
                // and each other named layer must not. Slots without a name are skipped.
                EXPECT_EQ(layers.collides(o.layer(), layer), layer == box)
                    << layers.layerToName(layer);
            }
    }
    EXPECT_EQ(found, 2) << "one weapon and one shield zone";
}

/// Every object at or below `root` whose tag is `tag`, active or not.
int countTagged(const engine::SceneObject& root, const std::string& tag) {
    // Counts the object itself, then adds the totals of its children, so a tagged root with one
    // tagged child gives 2. Nothing here looks at the active state, which is why switched-off
    // objects count too.
    int n = root.tag() == tag ? 1 : 0;
    for (const engine::Node* child : root.node().children())
        n += countTagged(child->sceneObject(), tag);
    return n;
}

TEST_F(GameSceneTest, EveryLayoutHasWhatACourseNeedsAndOneBringsOtherRunners) {
    engine.loadSceneNow("GameScene");
    const int obstacleLayer = engine.layers().nameToLayer("Obstacle");
    int layoutsWithRunners = 0;
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "Level" + std::to_string(n);
        SCOPED_TRACE(name);
        // Each layout is added to the same scene and stays there while the next ones are checked.
        // The counts below therefore start from `level`; a search of the whole scene would mix the
        // layouts.
        engine::SceneObject* level =
            engine::instantiate(*library.load<engine::Template>(name), engine.scene());
        ASSERT_NE(level, nullptr);
        EXPECT_GE(level->getComponentsInChildren<Door>(true).size(), 6u);
        EXPECT_GE(level->getComponentsInChildren<Thorn>(true).size(), 2u);
        EXPECT_GE(countTagged(*level, "Dollar"), 3);
        EXPECT_EQ(countTagged(*level, "Wall"), 1);

        // Crates on the road: tagged for the push-out and on the layer steering looks at. (The
        // blade's targets share the tag but not the layer.)
        int obstacles = 0;
        for (const engine::Collider* c : level->getComponentsInChildren<engine::Collider>(true))
            if (c->sceneObject().tag() == "Obstacle" && c->sceneObject().layer() == obstacleLayer)
                ++obstacles;
        EXPECT_GE(obstacles, 1);

        // Only direct children of the level are looked at, so a Finish object nested deeper would
        // not be found. The parts listed below are paths relative to this node.
        engine::Node* finish = nullptr;
        for (engine::Node* child : level->node().children())
            if (child->sceneObject().tag() == "Finish")
                finish = child;
        ASSERT_NE(finish, nullptr);
        for (const char* part : {"tai zi", "PlayerPos", "showStand", "showStand/GoodsPos"})
            EXPECT_NE(finish->find(part), nullptr) << part;
        // A failed EXPECT above does not stop the test, so the stand may still be null here and is
        // looked up again before use.
        if (engine::Node* stand = finish->find("showStand")) {
            EXPECT_NE(stand->sceneObject().getComponent<engine::Spinner>(), nullptr);
        }
        EXPECT_EQ(finish->sceneObject().getComponentsInChildren<Buyyer>(true).size(), 3u);

        const auto npcs = level->getComponentsInChildren<Npc>(true);
        // A layout without other runners is allowed and skips the remaining checks. The count
        // after the loop still demands at least one layout that has them.
        if (npcs.empty())
            continue;
        ++layoutsWithRunners;
        // They wear the runner's model, but none of its contact triggers, shield or weapon.
        for (const Npc* npc : npcs)
            EXPECT_TRUE(npc->sceneObject().getComponentsInChildren<engine::Collider>(true).empty())
                << npc->sceneObject().name();
        // Records that a gate sending AppearNpcs was seen at all, since the loop alone would pass
        // on a layout with none. The gate's target is a scene path, and it must resolve to the
        // very object that carries the controller.
        bool bound = false;
        for (const auto* gate : level->getComponentsInChildren<engine::MessageOnTrigger>(true))
            if (gate->message == "AppearNpcs") {
                bound = true;
                EXPECT_EQ(engine.scene().find(gate->target), &GameController::ins->sceneObject());
            }
        EXPECT_TRUE(bound) << "something shows the other runners";
    }
    EXPECT_GE(layoutsWithRunners, 1);
    EXPECT_TRUE(GameController::ins->npcAppearEffectTemplate);
    EXPECT_TRUE(GameController::ins->TvSparkEffectTemplate) << "the TV's plug sparks";
}

// The game on a copy of the shipped content, whose goods table a test may rewrite: the table
// is read again by every load of the game scene.
class GameSceneCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove_all(content);
        std::filesystem::copy(std::filesystem::path(HR_SOURCE_DIR) / "content", content,
                              std::filesystem::copy_options::recursive);
        UserModel::Configure(nullptr, &engine->random());
        UserModel::ResetInstance();
        app::installGame(*engine, registry, library);
    }
    void TearDown() override {
        // The engine goes first, while UserModel and the content folder still exist, so that
        // nothing in its scene outlives them. This early release is why the engine is held by a
        // pointer in this fixture.
        engine.reset();
        UserModel::ResetInstance();
        std::filesystem::remove_all(content);
    }
    void writeTable(std::string_view bytes) {
        // The temporary stream is flushed and closed at the end of this statement, so a load that
        // follows sees the whole table. Binary mode keeps the bytes from being altered by newline
        // translation.
        std::ofstream(table, std::ios::trunc | std::ios::binary) << bytes;
    }

    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_goods_content"};
    // Members are initialised in the order they are declared: this path needs `scratch`, and
    // `table` and `library` need this path. Moving one above what it uses would read an unbuilt
    // member.
    const std::filesystem::path content =
        scratch.path() /
        ("hr_goods_content_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    const std::filesystem::path table = content / "assets" / "Goods.bytes";
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    engine::ComponentRegistry registry;
    // Built before SetUp runs, so the folder it names is still empty or absent at this point. The
    // copy has to be finished before anything is loaded.
    engine::ContentLibrary library{content};
};

TEST_F(GameSceneCopyTest, ABadGoodsTableOnAReloadIsAContentErrorNamingTheFile) {
    engine->loadSceneNow("GameScene");
    writeTable("not a table");
    // This call only asks for the load, which happens during the next tick. That is why the tick,
    // not this line, stands inside the try block.
    engine->loadScene("GameScene");
    try {
        engine->tick(1.0f / 60.0f);
        ADD_FAILURE() << "the reload took a bad table";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file(), table.string());
    }
}

TEST_F(GameSceneCopyTest, AbsurdPricesAreHeldAndSaidOnceForTheWholeRun) {
    // The rows are parsed first and spoiled afterwards in memory, where NaN and infinity can be
    // set directly. The third bad number, a bid count of 2147483647, is already in the second row.
    std::vector<Table::Goods> goods = Table::ReadGoodsCsv(
        "id,name,price,auctionPriceMin,auctionPriceMax,auctionPriceMaxFloatMin,auctionCountMin,"
        "auctionCountMax,auctionPriceFloat\n"
        "1,Toy,10,8,20,0.8,2,3,0.3\n"
        "2,Bear,30,24,60,0.8,2,2147483647,0.3\n");
    goods[0].price = std::numeric_limits<float>::quiet_NaN();
    goods[1].auctionPriceMax = std::numeric_limits<float>::infinity();
    const std::vector<std::uint8_t> bytes = Table::WriteGoodsBytes(goods);
    writeTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    ::testing::internal::CaptureStderr();
    engine->loadSceneNow("GameScene");
    // The second load reads the same bad table again. Because the whole captured output is
    // compared, a warning repeated on each load would fail the test.
    engine->loadSceneNow("GameScene");
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    // Three numbers are held but only the first is spelled out: the NaN price of goods 1. The
    // infinite maximum price and the huge bid count of goods 2 make up the "2 more".
    EXPECT_EQ(warnings, "warning: " + table.string() +
                            ": goods 1 price nan held to 0 (and 2 more numbers held)\n");
    ASSERT_TRUE(GameController::ins);
    const auto& held = GameController::ins->goodsTable();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].price, 0.0f);
    EXPECT_EQ(held[1].auctionPriceMax, Table::kPriceLimit);
    EXPECT_EQ(held[1].auctionCountMax, Table::kMaxAuctionBids);
}

}  // namespace
