/*
 * Gives slicing tests a ready world: an engine, the static game state that the props share, and
 * helpers that build cube objects and step time. The constructor ties controller, player and win
 * effect together and starts recording tips; a test then adds objects, calls `frames`, and looks
 * at the scene, at `tips` or through the raw pointers. The destructor empties the scene first and
 * undoes the static state after it, so the next test starts from known values.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_manager.h"
#include "game/characters/player.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/game_ui.h"
#include "tests/engine/slicer/test_meshes.h"

namespace slicing_testing {

using namespace game;

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kObstacleLayer = 9;

// The tolerance applies to each axis by itself, so an error of (0.0009, 0.0009, 0.0009) passes
// although its length is about 0.0016.
inline void expectNear(const Vec3& actual, const Vec3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

/// A world without gravity (so launch speeds stay as given), a controller (never woken) with a
/// bare runner and an inactive win effect, fresh gold counters, and a record of the tips shown.
class SlicingTest : public ::testing::Test {
  protected:
    SlicingTest() {
        engine::TweenManager::of(engine);
        engine::PhysicsWorld::of(engine).setGravity(Vec3(0));
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        DataManager::ResetLevelCounters();
        engine::SceneObject& c = scene().createObject("GameController");
        // Switched off before the component is added; the other way round, the controller could
        // wake on being added.
        c.setActive(false);
        controller = &c.addComponent<GameController>();
        GameController::ins = engine::Ref<GameController>(*controller);
        player = &scene().createObject("Player").addComponent<Player>();
        controller->player = engine::Ref<Player>(*player);
        winEffect = &scene().createObject("Win Effect");
        winEffect->setActive(false);
        controller->LevelSucceedEffectTemplate = engine::Ref<engine::SceneObject>(winEffect);
        // The handler writes into this fixture, so its token is a member. It is declared after
        // `tips` and is therefore destroyed before the list.
        tipsToken = GameUI::OnShowTips.subscribe([this](const std::string& text, const Vec3& at) {
            tips.push_back({text, at});
        });
        cube = slicer_test::unitCube();
        wood = std::make_shared<engine::Material>();
        wood->setName("Wood");
    }
    ~SlicingTest() override {
        scene().destroyAll();
        scene().flushDestroyed();
        GameController::ins = nullptr;
        DataManager::ResetLevelCounters();
        UserModel::ResetInstance();
        // The engine member is still alive in this body and dies after it, so the pointer to its
        // random source is dropped in time.
        UserModel::Configure(nullptr, nullptr);
    }

    engine::Scene& scene() { return engine.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }

    /// A unit-cube mesh object with a trigger box, tagged and on the obstacle layer.
    engine::SceneObject& addMeshObject(const std::string& name, const std::string& tag,
                                       engine::Node* parent = nullptr) {
        engine::SceneObject& o = scene().createObject(name, parent);
        o.setTag(tag);
        o.setLayer(kObstacleLayer);
        // The objects share one mesh and one material, so a test can compare them by pointer.
        o.addComponent<engine::MeshFilter>().setSharedMesh(cube);
        o.addComponent<engine::MeshRenderer>().setSharedMaterial(wood);
        o.addComponent<engine::BoxCollider>().setIsTrigger(true);
        return o;
    }

    /// The root object with this name, or null.
    engine::SceneObject* root(const std::string& name) {
        // An object marked for destruction can still be among the roots, so it is skipped;
        // otherwise a replacement of the same name could be missed.
        for (engine::Node* n : scene().roots())
            if (n->sceneObject().name() == name && !n->sceneObject().isDestroying())
                return &n->sceneObject();
        return nullptr;
    }

    struct Tip {
        std::string text;
        Vec3 at;
    };

    engine::Engine engine;
    // This pointer and the two below belong to the scene and dangle once the destructor has
    // emptied it.
    GameController* controller = nullptr;
    Player* player = nullptr;
    engine::SceneObject* winEffect = nullptr;
    std::vector<Tip> tips;
    engine::Subscription tipsToken;
    std::shared_ptr<engine::Mesh> cube;
    std::shared_ptr<engine::Material> wood;
};

}  // namespace slicing_testing
