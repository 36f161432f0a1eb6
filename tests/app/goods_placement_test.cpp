#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/characters/player.h"
#include "game/course/door.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/props/ragdoll.h"

using namespace game;

namespace {

/// The box round every mesh drawn in `root`'s sub-tree, inactive parts included; none when
/// nothing is drawn.
std::optional<engine::Bounds> drawnBounds(const engine::SceneObject& root) {
    std::optional<engine::Bounds> box;
    for (const engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Bounds b = r->worldBounds();
        if (!box) {
            box = b;
        } else {
            box->encapsulate(b.min());
            box->encapsulate(b.max());
        }
    }
    return box;
}

// The shipped goods, doors, courses and runner, loaded the way the game loads them: every
// goods level the controller can hand out must have its place in a doorway and on the stand.
class GoodsPlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        app::installGame(engine, registry, library);
        engine.loadSceneNow("GameScene");
        engine.tick(1.0f / 60.0f);
        ASSERT_TRUE(GameController::ins);
        ASSERT_TRUE(GameController::ins->player);
        levels = static_cast<int>(GameController::ins->barterGoods.size());
        ASSERT_GT(levels, 0);
        // Templates made under an inactive object are built but never start, so courses keep
        // their doors where the file puts them and nothing moves.
        shelf = &engine.scene().createObject("Shelf");
        shelf->setActive(false);
    }
    void TearDown() override { UserModel::ResetInstance(); }

    engine::SceneObject& make(const std::string& name, engine::Node* parent) {
        engine::SceneObject* o =
            engine::instantiate(*library.load<engine::Template>(name), engine.scene(), parent);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    engine::SceneObject& makeGoods(int lv, engine::Node* parent) {
        const auto& source = GameController::ins->GetGoodsTemplateByLv(lv);
        engine::SceneObject* o = engine::instantiate(*source, engine.scene(), parent);
        EXPECT_NE(o, nullptr) << "goods level " << lv;
        return *o;
    }

    engine::Engine engine;
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
    engine::SceneObject* shelf = nullptr;
    int levels = 0;
};

TEST_F(GoodsPlacementTest, EveryGoodsLevelHasOffsetsOnEveryDoorAndOnTheRunner) {
    const auto n = static_cast<std::size_t>(levels);
    const Player& player = *GameController::ins->player;
    EXPECT_GE(player.goodsShowStandPosOffsets.size(), n);
    EXPECT_GE(player.goodsShowStandAngleOffsets.size(), n);

    for (const char* name : {"Course/Door", "Level1", "Level2", "Level3", "Level4"}) {
        engine::SceneObject& made = make(name, &shelf->node());
        const std::vector<Door*> doors = made.getComponentsInChildren<Door>(true);
        EXPECT_FALSE(doors.empty()) << name;
        for (const Door* door : doors) {
            SCOPED_TRACE(std::string(name) + ": " + door->sceneObject().name());
            EXPECT_GE(door->goodsPosOffsets.size(), n);
            EXPECT_GE(door->goodsAngleOffsets.size(), n);
            EXPECT_GE(door->goodsScaleOffsets.size(), n);
        }
    }
}

TEST_F(GoodsPlacementTest, TheWinEffectWaitsSwitchedOffForTheFinish) {
    const auto& effect = GameController::ins->LevelSucceedEffectTemplate;
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->activeInHierarchy());
    EXPECT_NE(effect->getComponentInChildren<engine::ParticleSystem>(true), nullptr);
}

// Each doorway's item lies inside its frame, clear of the posts and lintel, above the road and
// below the name label, and is big enough to be made out from the runner's distance.
TEST_F(GoodsPlacementTest, EachGoodsFitsItsDoorway) {
    constexpr float kAboveRoad = 0.2f;
    constexpr float kBelowLabel = 0.15f;
    constexpr float kSeenFromAfar = 0.3f;
    for (int lv = 1; lv <= levels; ++lv) {
        SCOPED_TRACE("goods level " + std::to_string(lv));
        engine::SceneObject& made = make("Course/Door", nullptr);
        made.node().setPosition({100.0f * static_cast<float>(lv), 0, 0});
        Door& door = *made.getComponent<Door>();
        door.Appear(false, lv, lv);
        // Everything is measured from the door, wherever its rise has it.
        const engine::Vec3 at = made.node().position();
        for (const DoorwayInfo& info : door.doorwayInfos) {
            SCOPED_TRACE(info.transform->sceneObject().name());
            ASSERT_TRUE(info.showItem);
            const std::optional<engine::Bounds> item = drawnBounds(info.showItem->sceneObject());
            ASSERT_TRUE(item);
            const float doorwayX = info.transform->position().x;
            float left = doorwayX - 10.0f, right = doorwayX + 10.0f, lintel = 10.0f;
            for (const engine::Node* piece : info.transform->children()) {
                const auto* r = piece->sceneObject().getComponent<engine::MeshRenderer>();
                ASSERT_NE(r, nullptr);
                const engine::Bounds b = r->worldBounds();
                if (b.max().x < doorwayX)
                    left = std::max(left, b.max().x);
                else if (b.min().x > doorwayX)
                    right = std::min(right, b.min().x);
                else
                    lintel = std::min(lintel, b.min().y);
            }
            EXPECT_GT(item->min().x, left);
            EXPECT_LT(item->max().x, right);
            EXPECT_LT(item->max().y, lintel);
            EXPECT_GT(item->min().y - at.y, kAboveRoad);
            if (info.showItemNameText) {
                EXPECT_LT(item->max().y, info.showItemNameText->node().position().y - kBelowLabel)
                    << "the item hides its name";
            }
            const engine::Vec3 size = item->size();
            EXPECT_GT(std::max({size.x, size.y, size.z}), kSeenFromAfar);
        }
    }
}

// Flown to the stand, goods rest on the display's plate: not sunk into it, not floating above
// it, and over it. A figure hangs from its handle instead and is left out.
TEST_F(GoodsPlacementTest, GoodsRestOnTheDisplayPlate) {
    constexpr float kRestTolerance = 0.03f;
    constexpr engine::Vec3 kLyingAngles{-90.0f, 0.0f, 0.0f};
    engine::SceneObject& course = make("Level1", &shelf->node());
    engine::Node* stand = Common::seekChildByName(&course.node(), "showStand");
    ASSERT_NE(stand, nullptr);
    engine::Node* goodsPos = Common::seekChildByName(stand, "GoodsPos");
    ASSERT_NE(goodsPos, nullptr);
    std::optional<engine::Bounds> plate;
    for (const engine::Node* child : stand->children())
        if (const auto* r = child->sceneObject().getComponent<engine::MeshRenderer>())
            plate = r->worldBounds();
    ASSERT_TRUE(plate) << "the display has a plate";

    const Player& player = *GameController::ins->player;
    for (int lv = 1; lv <= levels; ++lv) {
        SCOPED_TRACE("goods level " + std::to_string(lv));
        engine::SceneObject& goods = makeGoods(lv, goodsPos);
        if (goods.getComponent<Ragdoll>())
            continue;
        const auto slot = static_cast<std::size_t>(lv - 1);
        ASSERT_LT(slot, player.goodsShowStandPosOffsets.size());
        ASSERT_LT(slot, player.goodsShowStandAngleOffsets.size());
        goods.node().setLocalPosition(player.goodsShowStandPosOffsets[slot]);
        goods.node().setLocalEulerAngles(kLyingAngles + player.goodsShowStandAngleOffsets[slot]);
        const std::optional<engine::Bounds> item = drawnBounds(goods);
        ASSERT_TRUE(item);
        EXPECT_NEAR(item->min().y, plate->max().y, kRestTolerance);
        EXPECT_TRUE(plate->contains({item->center.x, plate->center.y, item->center.z}))
            << "the goods stand over the plate";
    }
}

// The TV's power cord leaves from its back: a node named PlugPoint behind the screen.
TEST_F(GoodsPlacementTest, TheTvHasAPlugPointAtItsBack) {
    ASSERT_GE(levels, 5);
    engine::SceneObject& tv = makeGoods(5, &shelf->node());
    const engine::Node* plugPoint = Common::seekChildByName(&tv.node(), "PlugPoint");
    ASSERT_NE(plugPoint, nullptr);
    const std::optional<engine::Bounds> body = drawnBounds(tv);
    ASSERT_TRUE(body);
    EXPECT_GT(plugPoint->position().z, body->center.z) << "the screen faces -Z";
}

}  // namespace
