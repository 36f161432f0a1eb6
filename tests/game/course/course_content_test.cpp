/*
 * Opens the game's real content folder and checks that its templates fit the code that uses them.
 * The fixture registers the component types, opens the content and wakes a controller holding the
 * goods templates. Two tests inspect instantiated goods and a door; the last joins two doors and a
 * thorn under a Level and runs frames to see them work. GameController and UserModel keep state
 * outside the fixture, so it is set up and cleared around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/content_service.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/open_content.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/register_kits.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/register_render_ui.h"
#include "game/course/door.h"
#include "game/course/level.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/props/thorn.h"
#include "game/register_components.h"

using namespace game;

namespace {

// Counts templates and table records alike: the templates are named Goods1 to Goods10, and the
// first test demands as many records.
constexpr int kGoodsLevels = 10;

/// The game's own content folder, opened as the game opens it, with a controller that reads
/// the goods table and knows the ten goods templates.
class CourseContentTest : public ::testing::Test {
  protected:
    CourseContentTest() : library(std::string(HR_SOURCE_DIR) + "/content") {
        // The registry is filled before openContent receives it, and the render and UI loaders are
        // added before any template is loaded.
        engine::registerRenderAndUiComponents(registry);
        engine::registerPhysicsComponents(registry);
        engine::registerKitComponents(registry);
        game::registerComponents(registry);
        engine::addRenderAndUiLoaders(library);
        engine::openContent(engine, library, registry);
        engine.addSystem(std::make_unique<engine::ContentService>(library));
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        engine::SceneObject& o = engine.scene().createObject("GameController");
        // Kept inactive while its fields are filled, so the controller wakes at setActive(true)
        // with automatic level loading off and all ten templates in place.
        o.setActive(false);
        controller = &o.addComponent<GameController>();
        controller->isAutoLoadLevel = false;
        for (int lv = 1; lv <= kGoodsLevels; ++lv)
            controller->barterGoods.push_back(load("Goods/Goods" + std::to_string(lv)));
        o.setActive(true);
    }
    // Runs while the engine member is still alive, so UserModel lets go of the engine's random
    // source, and ins stops pointing at the controller, before that engine is destroyed.
    ~CourseContentTest() override {
        GameController::ins = nullptr;
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }

    std::shared_ptr<const engine::Template> load(const std::string& name) {
        return library.load<engine::Template>(name);
    }
    engine::SceneObject& make(const std::string& name, engine::Node* parent) {
        engine::SceneObject* o = engine::instantiate(*load(name), engine.scene(), parent);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(1.0f / 60.0f);
    }
    // k has to be below the size of doorwayInfos, and that doorway needs its label set; 0 is the
    // left doorway in the door template.
    static std::string labelOf(const Door& door, int k) {
        return door.doorwayInfos[k].showItemNameText->text;
    }

    engine::Engine engine;
    engine::ComponentRegistry registry;
    engine::ContentLibrary library;
    GameController* controller = nullptr;
};

TEST_F(CourseContentTest, TenGoodsEachInAColourOfItsOwn) {
    ASSERT_EQ(controller->goodsTable().size(), static_cast<std::size_t>(kGoodsLevels))
        << "one template per record of the goods table";
    std::set<std::tuple<float, float, float>> colours;
    for (int lv = 1; lv <= kGoodsLevels; ++lv) {
        SCOPED_TRACE(lv);
        engine::SceneObject& goods = make("Goods/Goods" + std::to_string(lv), nullptr);
        const auto* renderer = goods.getComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
        const engine::Color c = renderer->sharedMaterial()->color();
        // Equal red, green and blue collapse into one entry, so two goods sharing a colour would
        // leave 9 instead of 10. Alpha is left out.
        colours.emplace(c.x, c.y, c.z);
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(kGoodsLevels));
}

TEST_F(CourseContentTest, TheDoorTemplateIsWiredAsTheDoorExpects) {
    Door& door = *make("Course/Door", nullptr).getComponent<Door>();
    ASSERT_EQ(door.doorwayInfos.size(), 2u);
    EXPECT_EQ(door.doorwayInfos[0].transform->sceneObject().name(), "doorwayLeft");
    for (const DoorwayInfo& info : door.doorwayInfos) {
        SCOPED_TRACE(info.transform->sceneObject().name());
        const engine::SceneObject& doorway = info.transform->sceneObject();
        EXPECT_EQ(doorway.tag(), "Doorway");
        const auto* trigger = doorway.getComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // Without this, a doorway with no children would pass the loop below untested.
        ASSERT_GT(info.transform->childCount(), 0);
        for (const engine::Node* piece : info.transform->children())
            EXPECT_NE(piece->sceneObject().getComponent<engine::MeshRenderer>(), nullptr)
                << "every direct child is a frame piece";
        ASSERT_TRUE(info.showItem);
        // An item hung directly from the doorway would be among the children that count as frame
        // pieces.
        EXPECT_NE(info.showItem->parent(), info.transform.get()) << "the holder is not a piece";
        EXPECT_TRUE(info.showItemNameText);
    }
    EXPECT_NE(door.yellowDoorMat, nullptr);
    EXPECT_NE(door.redDoorMat, door.greenDoorMat);
    EXPECT_GE(door.goodsPosOffsets.size(), static_cast<std::size_t>(kGoodsLevels));
    EXPECT_GE(door.goodsAngleOffsets.size(), static_cast<std::size_t>(kGoodsLevels));
    EXPECT_GE(door.goodsScaleOffsets.size(), static_cast<std::size_t>(kGoodsLevels));
}

TEST_F(CourseContentTest, ACourseBuiltFromTheTemplatesRaisesItsDoorsAndSinksItsThorns) {
    engine::SceneObject& root = engine.scene().createObject("Level");
    Door& first = *make("Course/Door", &root.node()).getComponent<Door>();
    first.isFristDoor = true;
    Door& second = *make("Course/Door", &root.node()).getComponent<Door>();
    second.node().setLocalPosition({0, 0, 20});
    Thorn& thorn = *make("Course/Thorn", &root.node()).getComponent<Thorn>();
    thorn.node().setLocalPosition({0, 0, 10});
    // Added once the doors and the thorn hang below root, so they are all there when the Level
    // starts.
    root.addComponent<Level>().genGoodLv = 2;

    frames(1);
    EXPECT_TRUE(first.sceneObject().activeSelf());
    EXPECT_FALSE(second.sceneObject().activeSelf());
    EXPECT_EQ(labelOf(first, 0), "Teddy Bear");
    EXPECT_EQ(labelOf(first, 1), "Teddy Bear");

    first.sceneObject().setActive(false);
    frames(1);
    ASSERT_TRUE(second.sceneObject().activeSelf());
    // A set, because which side offers which item is left open; it also fails if both sides show
    // the same name.
    const std::set<std::string> offered = {labelOf(second, 0), labelOf(second, 1)};
    EXPECT_EQ(offered, (std::set<std::string>{"Toy Figure", "Teddy Bear"})) << "empty hands";

    ASSERT_GT(thorn.node().childCount(), 0);
    // One spike's height stands for the rest in the loop below, so the template's spikes must
    // start level to within the tolerance.
    const float before = thorn.node().child(0)->localPosition().y;
    thorn.Hide();
    // 24 frames of 1/60 s make 0.4 s, in which the sinking has to be finished.
    frames(24);
    EXPECT_FALSE(thorn.sceneObject().getComponent<engine::BoxCollider>()->enabled());
    for (const engine::Node* spike : thorn.node().children())
        EXPECT_NEAR(spike->localPosition().y, before - Thorn::kSinkDepth, 1e-4f);
}

}  // namespace
