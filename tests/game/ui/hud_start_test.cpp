/*
 * Checks what the HUD does in its first frame: it writes and logs the level text, hides the start
 * button and switches on the guide's images. SetUp links the guide to its images and the
 * controller to the guide without running a frame, so each test can still change the user model or
 * the HUD's fields before that start work happens. The tests then run one frame and read the scene
 * and the event log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/kits/event_log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/game_ui.h"
#include "game/ui/guide.h"
#include "tests/engine/assets/temp_dir.h"
#include "tests/game/ui/ui_fixture.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using ui_testing::UiTest;

// A HUD with its level text and start button, and a guide whose images start hidden.
class HudStartTest : public UiTest {
  protected:
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_hud"};
    void SetUp() override {
        log = scratch.path() /
              (std::string("hr_hud_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
        // Added before the objects are built, so it is in place for the events of their first
        // frame.
        engine.addSystem(std::make_unique<engine::EventLog>(engine, log));
        GameController& controller = addController();
        engine::SceneObject& canvas = addCanvas();
        engine::SceneObject& guideObject = build(R"({"name": "Guide", "components": ["Guide"],
            "children": [
              {"name": "nav", "active": false, "components": ["RectTransform", "Image"]},
              {"name": "finger", "active": false, "components": ["RectTransform", "Image"]}]})",
                                                 &canvas.node());
        guide = guideObject.getComponent<Guide>();
        // The guide's JSON names no images, so both references are set here. find() reaches the
        // two children although they are inactive.
        guide->navImage = engine::Ref<engine::Image>(
            guideObject.node().find("nav")->sceneObject().getComponent<engine::Image>());
        guide->fingerImage = engine::Ref<engine::Image>(
            guideObject.node().find("finger")->sceneObject().getComponent<engine::Image>());
        // The HUD reaches the guide through the controller; without this link its first frame
        // would leave the images hidden.
        controller.guideComp = engine::Ref<Guide>(guide);

        engine::SceneObject& hudObject = build(R"({"name": "GameUI",
            "components": ["RectTransform", {"GameUI": {"LevelText": "./LevelText",
                                                         "startButton": "./startButton"}}],
            "children": [
              {"name": "LevelText", "components": ["RectTransform", {"Text": {"text": "?"}}]},
              {"name": "startButton", "components": ["RectTransform", "Image", "Button"]}]})",
                                               &canvas.node());
        hud = hudObject.getComponent<GameUI>();
    }
    void TearDown() override { fs::remove(log); }

    // Reopens the file on each call and so returns what has been written up to now, or an empty
    // string if the file cannot be opened.
    std::string logText() const {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path log;
    Guide* guide = nullptr;
    GameUI* hud = nullptr;
};

TEST_F(HudStartTest, WritesTheOneBasedLevelAndReportsIt) {
    // The stored level is zero-based: 0 shows as 1 and 9 as 10. The largest int has no successor,
    // so it is shown as itself and not wrapped to a negative number.
    const struct {
        int stored;
        const char* shown;
    } cases[] = {{0, "Level 1"}, {9, "Level 10"}, {2147483647, "Level 2147483647"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        UserModel::Instance().SetLevelId(c.stored);
        // A new HUD for each case, because the text is written in a HUD's first frame. The level
        // is stored before that frame runs.
        engine::SceneObject& copy = build(R"({"name": "GameUI2",
            "components": [{"GameUI": {"LevelText": "./LevelText"}}],
            "children": [{"name": "LevelText", "components": [{"Text": {"text": "?"}}]}]})");
        engine::Text* text =
            copy.node().find("LevelText")->sceneObject().getComponent<engine::Text>();
        EXPECT_EQ(text->text(), "?") << "written before the first frame, not on creation";
        frames(1);
        EXPECT_EQ(text->text(), c.shown);

        // The log holds one JSON object per line. It keeps the lines of earlier cases, and the
        // fixture's own HUD reports too, so the lines are searched for this case's text and not
        // counted.
        std::istringstream lines(logText());
        bool reported = false;
        for (std::string line; std::getline(lines, line);) {
            const auto event = nlohmann::json::parse(line);
            if (event["type"] == "hud" && event["level_text"] == c.shown)
                reported = true;
        }
        EXPECT_TRUE(reported) << logText();
        scene().destroy(copy);
    }
}

TEST_F(HudStartTest, HidesTheStartButtonAndShowsTheGuide) {
    // Taken before the frame and still usable after it, since hiding only deactivates the object.
    engine::SceneObject& button = hud->startButton->sceneObject();
    ASSERT_TRUE(button.activeSelf());
    frames(1);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_TRUE(guide->fingerImage->sceneObject().activeSelf());
    EXPECT_TRUE(guide->navImage->sceneObject().activeSelf());
}

TEST_F(HudStartTest, StartsWithoutControllerOrSceneFields) {
    // The controller object still exists; clearing the static pointer is enough to cut the HUD off
    // from the guide. All three are cleared before the first frame, which must pass with null
    // references.
    GameController::ins = nullptr;
    hud->LevelText = nullptr;
    hud->startButton = nullptr;
    frames(1);
    EXPECT_FALSE(guide->fingerImage->sceneObject().activeSelf()) << "no controller, no guide";
}

}  // namespace
