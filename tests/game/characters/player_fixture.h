#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/finger.h"
#include "engine/input/input.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/camera_rig/virtual_camera.h"
#include "engine/kits/path/path_creator.h"
#include "engine/kits/register_kits.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/register_render_ui.h"
#include "engine/ui/text.h"
#include "game/characters/actor_animation.h"
#include "game/characters/animation_event_listener.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/door.h"
#include "game/course/level.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/game_ui.h"
#include "game/ui/guide.h"

namespace player_testing {

using namespace game;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = engine::Time::kFixedDeltaTime;

inline void expectNear(const engine::Vec3& actual, const engine::Vec3& expected,
                       float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

/// A goods record of level `id` with its price.
inline Table::Goods goodsRecord(int id, float price) {
    Table::Goods g;
    g.id = id;
    g.price = price;
    return g;
}

/// The runner of the game as the scene builds it, built in code: a kinematic body on the root,
/// "model" (a capsule collider and a box trigger around it) > "model1" (the animator with the
/// runners' controller and the event listener) > "model2" > "Hand". A controller (never woken)
/// with a buildings node holding a straight 100 m road along +Z, a camera rig, a main camera,
/// and a price bar with its text under a canvas. The runner's start-up runs in the first frame.
class PlayerTest : public ::testing::Test {
  protected:
    PlayerTest() : library(HR_SOURCE_DIR "/content") {
        engine::registerRenderAndUiComponents(registry);
        engine::addRenderAndUiLoaders(library);
        engine::addKitLoaders(library);
        engine.layers().define(8, "Player");
        engine.layers().define(9, "Obstacle");
        engine.layers().define(10, "Enemy");
        engine.layers().define(11, "NoCollison");
        engine.layers().setCollides(11, 8, false);
        engine::TweenManager::of(engine);
        engine::PhysicsWorld::of(engine);
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        buildController();
        buildCamera();
        buildBar();
    }
    ~PlayerTest() override {
        scene().destroyAll();
        scene().flushDestroyed();
        GameController::ins = nullptr;
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }

    engine::Scene& scene() { return engine.scene(); }
    engine::Input& input() { return engine::Input::of(engine); }

    /// The runner at `position` (on the road), with its fields as the test scene sets them.
    Player& addPlayer(const engine::Vec3& position = {0, 0, 0}) {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Player");
        root.setTag("Player");
        root.setLayer(8);
        root.node().setPosition(position);
        engine::SceneObject& model = scene().createObject("model", &root.node());
        model.setLayer(8);
        auto& capsule = model.addComponent<engine::CapsuleCollider>();
        capsule.setCenter({0, 0.9f, 0});
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        auto& box = model.addComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        box.setCenter({0, 0.9f, 0});
        box.setSize({0.7f, 1.8f, 0.7f});
        engine::SceneObject& model1 = scene().createObject("model1", &model.node());
        model1.addComponent<engine::Animator>().setController(
            library.load<engine::AnimatorController>("Anims/Runner"));
        model1.addComponent<AnimationEventListener>();
        engine::SceneObject& model2 = scene().createObject("model2", &model1.node());
        engine::SceneObject& hand = scene().createObject("Hand", &model2.node());
        hand.node().setLocalPosition({0, 1.0f, 0.45f});
        root.addComponent<engine::Rigidbody>().setIsKinematic(true);
        root.addComponent<ActorAnimation>();
        Player& p = root.addComponent<Player>();
        p.speed = 8.0f;
        p.virtualCamera = engine::Ref<engine::VirtualCamera>(rig);
        p.holdGoodsHand = engine::Ref<engine::Node>(hand.node());
        p.bar = engine::Ref<engine::Image>(bar);
        p.barColors = {kCheap, kGeneral, kExpensive, kPriceless};
        p.barColorsToPrice = {20, 100, 400, 1000};
        controller->player = engine::Ref<Player>(p);
        return p;
    }

    /// A goods item of level `id` (a plain object with a BarterGoods) under `parent`.
    BarterGoods& addGoods(int id, float price, engine::Node* parent = nullptr,
                          const engine::Vec3& position = {0, 0, 0}) {
        engine::SceneObject& o = scene().createObject("Goods" + std::to_string(id), parent);
        o.node().setPosition(position);
        BarterGoods& g = o.addComponent<BarterGoods>();
        g.goodsCfg = goodsRecord(id, price);
        return g;
    }
    /// Puts goods of level `id` straight into the runner's hand.
    BarterGoods& giveGoods(Player& p, int id, float price) {
        return addGoods(id, price, p.holdGoodsHand.get());
    }

    /// A level under the buildings node with `doorCount` empty doors (no doorways), so that
    /// the door sequence can be watched.
    Level& addLevel(int doorCount) {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Level", buildings);
        for (int i = 0; i < doorCount; ++i)
            scene()
                .createObject("Door (" + std::to_string(i) + ")", &root.node())
                .addComponent<Door>();
        return root.addComponent<Level>();
    }
    /// The doors of `level` that stand on the road.
    static std::vector<int> activeDoors(const Level& level) {
        std::vector<int> active;
        const auto doors = level.sceneObject().getComponentsInChildren<Door>(true);
        for (std::size_t i = 0; i < doors.size(); ++i)
            if (doors[i]->sceneObject().activeSelf())
                active.push_back(static_cast<int>(i));
        return active;
    }

    /// A static box collider on `layer`, tagged `tag`, centred at `center`.
    engine::SceneObject& addBox(const std::string& tag, int layer, const engine::Vec3& center,
                                const engine::Vec3& size, bool trigger = false) {
        engine::SceneObject& o = scene().createObject(tag);
        o.setTag(tag);
        o.setLayer(layer);
        o.node().setPosition(center);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setIsTrigger(trigger);
        return o;
    }

    /// A finger report with this horizontal movement (reference units) since the last one.
    static engine::Finger fingerMoved(float dx) {
        engine::Finger f;
        f.delta = {dx, 0};
        return f;
    }
    /// Starts the run as the first touch does (and leaves the finger recorded for steering).
    void startRun(Player& p) { p.OnFingerDown(engine::Finger{}); }

    /// A HUD (with a tip template) on a canvas, as the controller's gameUI.
    GameUI& addHud() {
        engine::SceneObject& canvas = scene().createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::SceneObject& o = scene().createObject("GameUI", &canvas.node());
        GameUI& hud = o.addComponent<GameUI>();
        hud.tipsTemplate = parse(R"({"name": "Tip", "components": [
            "RectTransform", {"Text": {"fontSize": 40}}, "Outline"]})");
        controller->gameUI = engine::Ref<GameUI>(hud);
        return hud;
    }
    /// The text of the tip created last, or "" when there is none.
    std::string lastTipText() const {
        if (!controller->gameUI)
            return "";
        const engine::Node& n = controller->gameUI->node();
        if (n.childCount() == 0)
            return "";
        const auto* t = n.child(n.childCount() - 1)->sceneObject().getComponent<engine::Text>();
        return t ? t->text() : "";
    }
    engine::Color lastTipColor() const {
        const engine::Node& n = controller->gameUI->node();
        return n.child(n.childCount() - 1)->sceneObject().getComponent<engine::Text>()->color();
    }

    std::shared_ptr<const engine::Template> parse(std::string_view json) {
        return std::make_shared<const engine::Template>(
            engine::parseTemplate(json, "in-code template", registry, engine.layers(), &library));
    }

    static float blendOf(const Player& p) {
        const auto* a = p.sceneObject().getComponentInChildren<engine::Animator>();
        return a ? a->getFloat("Blend") : -1.0f;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kStep);
    }

    static constexpr engine::Color kCheap{0.6f, 0.6f, 0.6f, 1};
    static constexpr engine::Color kGeneral{0.3f, 0.7f, 0.3f, 1};
    static constexpr engine::Color kExpensive{0.1f, 0.6f, 0.9f, 1};
    static constexpr engine::Color kPriceless{1.0f, 0.75f, 0.0f, 1};

    engine::ComponentRegistry registry;
    engine::ContentLibrary library;
    engine::Engine engine;
    GameController* controller = nullptr;
    engine::Node* buildings = nullptr;
    engine::PathCreator* road = nullptr;
    engine::VirtualCamera* rig = nullptr;
    engine::Camera* camera = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* barText = nullptr;

  private:
    void buildController() {
        engine::SceneObject& o = scene().createObject("GameController");
        o.setActive(false);
        controller = &o.addComponent<GameController>();
        GameController::ins = engine::Ref<GameController>(*controller);
        engine::SceneObject& b = scene().createObject("Buildings");
        buildings = &b.node();
        controller->buildingsNode = engine::Ref<engine::Node>(b.node());
        engine::SceneObject& r = scene().createObject("Road", buildings);
        road = &r.addComponent<engine::PathCreator>();
        road->setPoints({{0, 0, 0}, {0, 0, 100}});
    }
    void buildCamera() {
        engine::SceneObject& vcam = scene().createObject("CM vcam");
        rig = &vcam.addComponent<engine::VirtualCamera>();
        rig->body.followOffset = {0, 3, -6};
        engine::SceneObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.node().setPosition({0, 3, -6});
        camera = &cam.addComponent<engine::Camera>();
    }
    void buildBar() {
        engine::SceneObject& holder = scene().createObject("PriceBar");
        bar = &scene().createObject("bar", &holder.node()).addComponent<engine::Image>();
        barText = &scene().createObject("barText", &holder.node()).addComponent<engine::Text>();
    }
};

}  // namespace player_testing
