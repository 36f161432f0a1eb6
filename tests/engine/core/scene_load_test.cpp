/*
 * Checks how the engine swaps scenes. A test installs a loader that builds a scene from a name;
 * loadSceneNow runs it on the spot, while loadScene called during a frame leaves the old scene in
 * place until that frame has been updated and drawn. Probes log their hooks under a build number,
 * so one list shows the order of drawing, teardown and building.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "probe.h"

namespace engine::testing {
namespace {

// A class-owned static, the way game code keeps a profile across loads.
struct Survivor {
    // Shared by the whole process, so a load counted elsewhere would break the total of 2 expected
    // below.
    static inline int loadsSeen = 0;
};

TEST(SceneLoadTest, LoadHappensAtTheEndOfTheFrameAndStaticsSurvive) {
    std::vector<std::string> log;
    Engine engine;
    int built = 0;
    engine.setSceneLoader([&](Scene& s, const std::string& name) {
        ++built;
        ++Survivor::loadsSeen;
        auto& root = s.createObject(name);
        root.addComponent<Probe>(log, name + std::to_string(built));
    });
    engine.loadSceneNow("GameScene");
    Ref<SceneObject> first(engine.scene().find("GameScene"));
    ASSERT_TRUE(first);
    bool routineRan = false;
    auto wait = [](bool& flag) -> Routine {
        co_await seconds(0.5f);
        flag = true;
    };
    startRoutine(*first->getComponent<Probe>(), wait(routineRan));
    engine.tick(0.02f);
    log.clear();

    auto* probe = first->getComponent<Probe>();
    // Only the first scene's probe gets this action, so the second scene does not ask for a load
    // again.
    probe->onUpdateAction = [&] { engine.loadScene("GameScene"); };
    engine.tick(0.02f);
    // The old scene is fully torn down before the new one is built, and the new probe gets no
    // start in this tick.
    EXPECT_THAT(log, ::testing::ElementsAre("GameScene1:fixedUpdate", "GameScene1:update",
                                            "GameScene1:lateUpdate", "GameScene1:onDisable",
                                            "GameScene1:onDestroy", "GameScene2:awake",
                                            "GameScene2:onEnable"));
    EXPECT_FALSE(first);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    EXPECT_EQ(engine.sceneLoadCount(), 2);
    EXPECT_EQ(Survivor::loadsSeen, 2);
    // 60 frames of 0.02 s are 1.2 s, past the 0.5 s wait that began in the old scene.
    for (int i = 0; i < 60; ++i)
        engine.tick(0.02f);
    EXPECT_FALSE(routineRan) << "routines of the old scene end with it";
}

/// Writes "render" into the hook log each time the frame is drawn.
class DrawLog : public EngineSystem {
  public:
    explicit DrawLog(std::vector<std::string>& log) : log_(log) {}
    void render() override { log_.push_back("render"); }

  private:
    // A reference, so the log is declared before the engine that owns this system.
    std::vector<std::string>& log_;
};

TEST(SceneLoadTest, TheNewSceneIsFirstDrawnAfterItsStartAndUpdate) {
    std::vector<std::string> log;
    Engine engine;
    int built = 0;
    engine.setSceneLoader([&](Scene& s, const std::string& name) {
        ++built;
        s.createObject(name).addComponent<Probe>(log, name + std::to_string(built));
    });
    engine.addSystem(std::make_unique<DrawLog>(log));
    engine.loadSceneNow("GameScene");
    engine.tick(0.02f);
    engine.scene().find("GameScene")->getComponent<Probe>()->onUpdateAction = [&] {
        engine.loadScene("GameScene");
    };
    log.clear();

    engine.tick(0.02f);
    EXPECT_THAT(log, ::testing::ElementsAre("GameScene1:fixedUpdate", "GameScene1:update",
                                            "GameScene1:lateUpdate", "render",
                                            "GameScene1:onDisable", "GameScene1:onDestroy",
                                            "GameScene2:awake", "GameScene2:onEnable"))
        << "the frame that asks still draws the scene it began with";
    log.clear();
    engine.tick(0.02f);
    // start and update come before render, so the new scene is not drawn in the state its loader
    // left.
    EXPECT_THAT(log,
                ::testing::ElementsAre("GameScene2:start", "GameScene2:fixedUpdate",
                                       "GameScene2:update", "GameScene2:lateUpdate", "render"));
}

TEST(SceneLoadTest, LoadWithoutALoaderIsAnError) {
    Engine engine;
    EXPECT_THROW(engine.loadSceneNow("GameScene"), std::runtime_error);
}

}  // namespace
}  // namespace engine::testing
