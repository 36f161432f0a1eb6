#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/register_kits.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"
#include "game/characters/actor.h"
#include "game/characters/actor_animation.h"
#include "game/characters/animation_event_listener.h"
#include "game/course/npc.h"
#include "game/flow/game_controller.h"
#include "game/ui/game_ui.h"

namespace actor_testing {

using namespace game;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = engine::Time::kFixedDeltaTime;

/// Every trigger of the runners' animation controller.
inline const std::vector<std::string> kTriggers = {"run", "idle", "jump",   "drop",
                                                   "win", "die",  "attack", "behit"};

/// A runner class with its scene-set label reachable from tests.
template <class Base>
class Exposed : public Base {
  public:
    using Base::nameText;
};
using TestActor = Exposed<Actor>;
using TestNpc = Exposed<Npc>;

/// What a test runner is built with. The runner always has a white MeshRenderer of its own.
struct RunnerParts {
    engine::Vec3 position{0, 0, 0};
    /// A child "model" with the animator (content "Anims/Runner"), the event listener and a
    /// renderer.
    bool model = true;
    /// A "Trail" node with a TrailRenderer below the model.
    bool trail = false;
    /// A CharacterMover (2 m capsule standing on the node).
    bool mover = false;
    /// A kinematic Rigidbody, which reports the velocity last set.
    bool body = false;
    /// An ActorAnimation next to the actor.
    bool animation = true;
    int hpMax = 1;
};

/// An engine with tweens and physics, the runners' animation controller from content, and
/// builders for runners, ground, the main camera with the HUD, and labels.
class ActorTest : public ::testing::Test {
  protected:
    ActorTest() : library(HR_SOURCE_DIR "/content") {
        engine::addKitLoaders(library);
        engine::TweenManager::of(engine);
        engine::PhysicsWorld::of(engine);
    }
    ~ActorTest() override { GameController::ins = nullptr; }

    engine::Scene& scene() { return engine.scene(); }

    std::shared_ptr<const engine::AnimatorController> runnerController() {
        return library.load<engine::AnimatorController>("Anims/Runner");
    }

    static std::shared_ptr<const engine::Material> white() {
        auto m = std::make_shared<engine::Material>();
        m->setColor(engine::Color(1, 1, 1, 1));
        return m;
    }

    /// A runner named "Runner"; its start-up runs in the next frame.
    template <class A = TestActor>
    A& addRunner(const RunnerParts& parts = {}) {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& o = scene().createObject("Runner");
        o.node().setPosition(parts.position);
        o.addComponent<engine::MeshRenderer>().setSharedMaterial(white());
        if (parts.model) {
            engine::SceneObject& model = scene().createObject("model", &o.node());
            model.addComponent<engine::Animator>().setController(runnerController());
            model.addComponent<AnimationEventListener>();
            model.addComponent<engine::MeshRenderer>().setSharedMaterial(white());
            if (parts.trail)
                scene().createObject("Trail", &model.node()).addComponent<engine::TrailRenderer>();
        }
        if (parts.mover)
            o.addComponent<engine::CharacterMover>().setCenter({0, 1, 0});
        if (parts.body)
            o.addComponent<engine::Rigidbody>().setIsKinematic(true);
        if (parts.animation)
            o.addComponent<ActorAnimation>();
        A& actor = o.addComponent<A>();
        actor.hpMax = parts.hpMax;
        return actor;
    }

    static engine::Animator* animatorOf(const Actor& actor) {
        return actor.sceneObject().getComponentInChildren<engine::Animator>();
    }
    /// The triggers set on the runner's animator and not consumed yet.
    static std::vector<std::string> pendingTriggers(const Actor& actor) {
        std::vector<std::string> set;
        if (const engine::Animator* a = animatorOf(actor))
            for (const std::string& t : kTriggers)
                if (a->getTrigger(t))
                    set.push_back(t);
        return set;
    }

    /// A 40 x 40 m floor whose top is at y = 0.
    void addGround() {
        engine::SceneObject& o = scene().createObject("Ground");
        o.node().setPosition({0, -0.5f, 0});
        o.addComponent<engine::BoxCollider>().setSize({40, 1, 40});
    }

    /// A main camera at the origin looking along +Z, and a controller (never woken) whose HUD
    /// (also never woken) places labels with it.
    GameController& addHud() {
        engine::SceneObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<engine::Camera>();
        engine::SceneObject& hudObject = scene().createObject("GameUI");
        hudObject.setActive(false);
        GameUI& hud = hudObject.addComponent<GameUI>();
        GameController& controller = addController();
        controller.gameUI = engine::Ref<GameUI>(hud);
        return controller;
    }
    /// A controller that is never woken, reachable through `ins`.
    GameController& addController() {
        engine::SceneObject& o = scene().createObject("GameController");
        o.setActive(false);
        auto& c = o.addComponent<GameController>();
        GameController::ins = engine::Ref<GameController>(c);
        return c;
    }
    /// A label at the scene root, as a HUD label would be: not under the runner.
    engine::Text& addLabel(const std::string& text = "") {
        engine::Text& label = scene().createObject("Name").addComponent<engine::Text>();
        label.setText(text);
        return label;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    /// Whole 60 fps frames for `seconds` of game time.
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kStep);
    }

    engine::Engine engine;
    engine::ContentLibrary library;
    engine::Camera* camera = nullptr;
};

}  // namespace actor_testing
