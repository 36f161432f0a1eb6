#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register_render_ui.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/register_components.h"

namespace ui_testing {

using namespace game;

constexpr float kFrame = 1.0f / 60.0f;

inline void expectNear(const engine::Vec3& actual, const engine::Vec3& expected,
                       float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

/// An engine with the UI and game components registered, an in-memory profile, and helpers to
/// build a small screen in code: a camera tagged MainCamera, a canvas, templates from JSON text.
class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        engine::registerRenderAndUiComponents(registry);
        game::registerComponents(registry);
        engine::TweenManager::of(engine);
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
    }
    ~UiTest() override {
        GameController::ins = nullptr;
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }

    engine::Scene& scene() { return engine.scene(); }

    std::shared_ptr<const engine::Template> parse(std::string_view json) {
        return std::make_shared<const engine::Template>(
            engine::parseTemplate(json, "in-code template", registry, engine.layers()));
    }
    engine::SceneObject& build(std::string_view json, engine::Node* parent = nullptr) {
        engine::SceneObject* o = engine::instantiate(*parse(json), scene(), parent);
        EXPECT_NE(o, nullptr);
        return *o;
    }

    /// A main camera at `position` looking along +Z.
    engine::Camera& addCamera(const engine::Vec3& position = engine::Vec3(0.0f)) {
        engine::SceneObject& o = scene().createObject("Main Camera");
        o.setTag("MainCamera");
        o.node().setPosition(position);
        return o.addComponent<engine::Camera>();
    }
    engine::SceneObject& addCanvas() {
        engine::SceneObject& o = scene().createObject("Canvas");
        o.addComponent<engine::Canvas>();
        return o;
    }
    /// A controller that is never woken (its object is inactive), so that `ins` can point at it
    /// without loading a level.
    GameController& addController() {
        engine::SceneObject& o = scene().createObject("GameController");
        o.setActive(false);
        auto& c = o.addComponent<GameController>();
        GameController::ins = engine::Ref<GameController>(c);
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    /// Runs whole frames until `seconds` of game time have passed since the last call.
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::ComponentRegistry registry;
    engine::Engine engine;
};

}  // namespace ui_testing
