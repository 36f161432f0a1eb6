/*
 * Exercises scene loading through the loader that the fixture installs in the engine. A deferred
 * request waits for the next tick, an immediate load replaces the objects already there, and a
 * load that fails leaves the scene empty. The tests share the engine, scene and library from the
 * ContentTest base and judge the result by root names, object counts and recorded events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_types.h"
#include "engine/assets/open_content.h"
#include "engine/core/scene.h"

using ::testing::ElementsAre;

namespace engine::testing {
namespace {

std::vector<std::string> rootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (const Node* root : scene.roots())
        names.push_back(root->sceneObject().name());
    return names;
}

class SceneLoaderTest : public ContentTest {
  protected:
    SceneLoaderTest() { setContentSceneLoader(engine, library); }
};

TEST_F(SceneLoaderTest, ALoadAskedForInAFrameHappensAtItsEnd) {
    engine.loadScene("TwoRoots");
    EXPECT_EQ(scene.objectCount(), 0u);
    engine.tick(1.0f / 60);
    EXPECT_THAT(rootNames(scene), ElementsAre("Left", "Right"));
    Recorder* r = scene.find("Left")->getComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    // The awake event already names Right, so references between roots are filled in before awake
    // runs, even when the target comes later.
    EXPECT_THAT(r->events, ElementsAre("awake speed=2 buddy=Right", "onEnable"));
}

TEST_F(SceneLoaderTest, ReloadingReplacesEveryObject) {
    engine.loadSceneNow("TwoRoots");
    Ref<SceneObject> before(scene.find("Left"));
    engine.loadSceneNow("TwoRoots");
    EXPECT_FALSE(before);
    EXPECT_EQ(scene.objectCount(), 2u);
    EXPECT_EQ(engine.sceneLoadCount(), 2);
}

TEST_F(SceneLoaderTest, ABadSceneThrowsAndBuildsNothing) {
    EXPECT_THROW(engine.loadSceneNow("Broken"), ContentError);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_THROW(engine.loadSceneNow("NoSuchScene"), ContentError);
}

}  // namespace
}  // namespace engine::testing
