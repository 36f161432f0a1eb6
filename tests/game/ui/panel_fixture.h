#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/content_service.h"
#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/event_log.h"
#include "engine/ui/canvas.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "tests/engine/assets/temp_dir.h"

namespace ui_testing {

using namespace game;

/// The shipped content with every component registered, an in-memory profile, fresh level
/// counters, a 1080 x 1920 canvas at one unit per pixel, an event log in a file of its own and a
/// scene loader that only records what it was asked to load (the scene is emptied as a real
/// load would, and gets a fresh canvas).
class ContentUiTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    ContentUiTest() {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        DataManager::ResetLevelCounters();
        app::installGame(engine, registry, library);
        engine.setSceneLoader([this](engine::Scene&, const std::string& name) {
            loadedScenes.push_back(name);
            addCanvas();
        });
        engine.setScreenSize(1080, 1920);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        eventsFile = scratch.path() /
                     (std::string("hr_") + info->test_suite_name() + "_" + info->name() + ".jsonl");
        std::filesystem::remove(eventsFile);
        engine.addSystem(std::make_unique<engine::EventLog>(engine, eventsFile));
        addCanvas();
    }
    ~ContentUiTest() override {
        GameController::ins = nullptr;
        DataManager::ResetLevelCounters();
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }

    engine::Scene& scene() { return engine.scene(); }
    void addCanvas() {
        engine::SceneObject& c = engine.scene().createObject("Canvas");
        c.addComponent<engine::Canvas>();
        canvas = &c;
    }
    /// A content template created under the canvas, as the controller opens its panels.
    engine::SceneObject& openTemplate(const std::string& name) {
        auto t = engine::ContentService::find(engine)->loadTemplate(name);
        engine::SceneObject* o = engine::instantiate(*t, scene(), &canvas->node());
        EXPECT_NE(o, nullptr);
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    /// Whole frames covering `seconds` of game time.
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    /// The events of `type` written so far, in order.
    std::vector<nlohmann::json> events(const std::string& type) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(eventsFile);
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line);
            if (event["type"] == type)
                found.push_back(event);
        }
        return found;
    }

    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_panel"};
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
    engine::Engine engine;
    std::filesystem::path eventsFile;
    std::vector<std::string> loadedScenes;
    engine::SceneObject* canvas = nullptr;
};

}  // namespace ui_testing
