#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/content_library.h"
#include "engine/assets/content_service.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/door.h"
#include "game/course/level.h"
#include "game/flow/game_controller.h"
#include "game/flow/goods.h"
#include "game/flow/user_model.h"
#include "tests/engine/assets/temp_dir.h"
#include "tools/goods_table/goods_writer.h"

namespace course_testing {

using namespace game;

constexpr float kFrame = 1.0f / 60.0f;
/// Goods levels in the fixture's game: records and templates 1..kTop.
constexpr int kTop = 6;

/// A controller with a goods table of kTop records named "Goods 1".."Goods 6" and as many goods
/// templates; a runner whose hand is a node of its own (the runner is never woken, only its goods
/// in hand matter); three door colours; builders for doors and levels in code.
class CourseTest : public ::testing::Test {
  protected:
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_course"};
    CourseTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = scratch.path() /
              ("hr_course_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        writeGoodsTable();
        library = std::make_unique<engine::ContentLibrary>(dir);
        engine.addSystem(std::make_unique<engine::ContentService>(*library));
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();

        engine::SceneObject& runner = scene().createObject("Player");
        runner.setActive(false);
        player = &runner.addComponent<Player>();
        hand = &scene().createObject("Hand").node();
        player->holdGoodsHand = engine::Ref<engine::Node>(hand);

        engine::SceneObject& controllerObject = scene().createObject("GameController");
        controllerObject.setActive(false);
        controller = &controllerObject.addComponent<GameController>();
        controller->isAutoLoadLevel = false;
        controller->player = engine::Ref<Player>(player);
        for (int lv = 1; lv <= kTop; ++lv)
            controller->barterGoods.push_back(goodsTemplate(lv));
        controllerObject.setActive(true);  // reads the goods table

        yellow = material("Yellow");
        red = material("Red");
        green = material("Green");
    }
    ~CourseTest() override {
        GameController::ins = nullptr;
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
        std::filesystem::remove_all(dir);
    }

    engine::Scene& scene() { return engine.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }

    /// Puts one item of level `goodLv` in the runner's hand, replacing what it held; 0 empties it.
    void hold(int goodLv) {
        for (engine::Node* held : std::vector<engine::Node*>(hand->children()))
            scene().destroyImmediate(held->sceneObject());
        if (goodLv == 0)
            return;
        engine::SceneObject& item = scene().createObject("Held", hand);
        item.addComponent<BarterGoods>().goodsCfg = *controller->GetGoodsCfgByLv(goodLv);
    }

    /// A doorway named `name` at local x `x` of the door: two frame pieces with mesh renderers,
    /// an item holder at height 1 with an empty placeholder item, and a label.
    DoorwayInfo& addDoorway(Door& door, const std::string& name, float x) {
        engine::Node& root = door.node();
        engine::SceneObject& doorway = scene().createObject(name, &root);
        doorway.node().setLocalPosition({x, 0, 0});
        for (const char* piece : {"Post", "Beam"})
            scene().createObject(piece, &doorway.node()).addComponent<engine::MeshRenderer>();
        engine::SceneObject& holder = scene().createObject("Holder " + name, &root);
        holder.node().setLocalPosition({x, 1, 0});
        engine::SceneObject& placeholder = scene().createObject("Item", &holder.node());
        engine::SceneObject& label = scene().createObject("Label " + name, &root);
        DoorwayInfo info;
        info.transform = engine::Ref<engine::Node>(doorway.node());
        info.showItem = engine::Ref<engine::Node>(placeholder.node());
        info.showItemNameText =
            engine::Ref<engine::TextMesh>(label.addComponent<engine::TextMesh>());
        door.doorwayInfos.push_back(info);
        return door.doorwayInfos.back();
    }
    /// A door under `parent` with "doorwayLeft" at x -1.5 and "doorwayRight" at x 1.5, the three
    /// colours and no offsets.
    Door& addDoor(engine::Node* parent, const std::string& name = "Door") {
        Door& door = scene().createObject(name, parent).addComponent<Door>();
        door.yellowDoorMat = yellow;
        door.redDoorMat = red;
        door.greenDoorMat = green;
        addDoorway(door, "doorwayLeft", -1.5f);
        addDoorway(door, "doorwayRight", 1.5f);
        return door;
    }
    /// A level root with `doorCount` doors 10 m apart along +Z, kept in `doors`. The Level is
    /// added last, so it finds them all.
    Level& addLevel(int doorCount) {
        engine::SceneObject& root = scene().createObject("Level");
        doors.clear();
        for (int i = 0; i < doorCount; ++i) {
            Door& door = addDoor(&root.node(), "Door " + std::to_string(i));
            door.node().setLocalPosition({0, 0, 10.0f * static_cast<float>(i + 1)});
            doors.push_back(&door);
        }
        return root.addComponent<Level>();
    }

    /// The goods level shown in a doorway: 0 when it shows nothing, -1 for an item without goods.
    static int shownLevel(const Door& door, std::string_view doorway) {
        const engine::Node* item = door.GetGoodsByDoorwayName(doorway);
        if (!item)
            return 0;
        const auto* goods = item->sceneObject().getComponent<BarterGoods>();
        return goods ? goods->goodsCfg.id : -1;
    }
    /// The material of a doorway's frame, checked to be the same on every piece.
    static std::shared_ptr<const engine::Material> frameMaterial(const Door& door,
                                                                 std::string_view doorway) {
        for (const DoorwayInfo& info : door.doorwayInfos) {
            if (info.transform->sceneObject().name() != doorway)
                continue;
            std::shared_ptr<const engine::Material> first;
            for (const engine::Node* piece : info.transform->children()) {
                auto m =
                    piece->sceneObject().getComponent<engine::MeshRenderer>()->sharedMaterial();
                if (!first)
                    first = m;
                EXPECT_EQ(m, first) << "every frame piece of " << doorway;
            }
            return first;
        }
        ADD_FAILURE() << "no doorway " << doorway;
        return nullptr;
    }
    /// Indices in `doors` of the doors that are active now.
    std::vector<int> activeDoors() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < doors.size(); ++i)
            if (doors[i]->sceneObject().activeSelf())
                out.push_back(static_cast<int>(i));
        return out;
    }

    static std::shared_ptr<const engine::Template> goodsTemplate(int goodLv) {
        auto t = std::make_shared<engine::Template>();
        t->file = "in-code goods";
        engine::TemplateObject root;
        root.name = "Goods" + std::to_string(goodLv);
        root.path = root.name;
        t->objects.push_back(root);
        t->roots.push_back(0);
        return t;
    }
    static std::shared_ptr<const engine::Material> material(const std::string& name) {
        auto m = std::make_shared<engine::Material>();
        m->setName(name);
        return m;
    }

    engine::Engine engine;
    std::filesystem::path dir;
    std::unique_ptr<engine::ContentLibrary> library;
    GameController* controller = nullptr;
    Player* player = nullptr;
    engine::Node* hand = nullptr;
    std::shared_ptr<const engine::Material> yellow, red, green;
    std::vector<Door*> doors;

  private:
    void writeGoodsTable() const {
        std::vector<Table::Goods> table(kTop);
        for (int lv = 1; lv <= kTop; ++lv) {
            table[lv - 1].id = lv;
            table[lv - 1].name = "Goods " + std::to_string(lv);
            table[lv - 1].price = 10.0f * static_cast<float>(lv);
        }
        const auto bytes = Table::WriteGoodsBytes(table);
        std::filesystem::create_directories(dir / "assets");
        std::ofstream(dir / "assets" / "Goods.bytes", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace course_testing
