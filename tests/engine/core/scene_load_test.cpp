#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "probe.h"

namespace engine::testing {
namespace {

// A class-owned static, the way game code keeps a profile across loads.
struct Survivor {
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
    probe->onUpdateAction = [&] { engine.loadScene("GameScene"); };
    engine.tick(0.02f);
    EXPECT_THAT(log, ::testing::ElementsAre("GameScene1:fixedUpdate", "GameScene1:update",
                                            "GameScene1:lateUpdate", "GameScene1:onDisable",
                                            "GameScene1:onDestroy", "GameScene2:awake",
                                            "GameScene2:onEnable"));
    EXPECT_FALSE(first);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    EXPECT_EQ(engine.sceneLoadCount(), 2);
    EXPECT_EQ(Survivor::loadsSeen, 2);
    for (int i = 0; i < 60; ++i)
        engine.tick(0.02f);
    EXPECT_FALSE(routineRan) << "routines of the old scene end with it";
}

TEST(SceneLoadTest, LoadWithoutALoaderIsAnError) {
    Engine engine;
    EXPECT_THROW(engine.loadSceneNow("GameScene"), std::runtime_error);
}

}  // namespace
}  // namespace engine::testing
