/*
 * Parses small templates from inline JSON, builds them into a scene and checks the objects, their
 * poses and the order of their lifecycle hooks. Objects are built and their fields and references
 * set before an `awake` runs, and the hooks of active objects have run by the time the call
 * returns. The Recorder component carries most of the proof, as it writes down what its fields
 * held when each hook came.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_types.h"
#include "engine/assets/instantiate.h"
#include "engine/core/scene.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

class InstantiateTest : public ContentTest {
  protected:
    // Finds the Recorder at a path below `root`, without the root's own name, as in "Off/Below";
    // an empty path means the root itself. The path must lead to an object that has a Recorder,
    // since both lookups are dereferenced straight away.
    Recorder& recorder(SceneObject& root, const char* path = "") {
        SceneObject& o = *path ? root.node().find(path)->sceneObject() : root;
        return *o.getComponent<Recorder>();
    }
};

TEST_F(InstantiateTest, AwakeAndEnableRunInsideTheCallWithFieldsAndReferencesSet) {
    // The two objects refer to each other, so no order of creation alone could satisfy both.
    // Reference paths start with the root's name, unlike those given to `recorder`.
    const Template t =
        parse(R"({"name": "Root", "components": [{"Recorder": {"speed": 4, "buddy": "Root/Late"}}],
        "children": [{"name": "Late", "components": [{"Recorder": {"speed": 2, "buddy": "Root"}}]}]})");
    SceneObject* root = instantiate(t, scene);
    ASSERT_NE(root, nullptr);
    // The root's awake already sees its child, which the file lists after it.
    EXPECT_THAT(recorder(*root).events, ElementsAre("awake speed=4 buddy=Late", "onEnable"));
    EXPECT_THAT(recorder(*root, "Late").events,
                ElementsAre("awake speed=2 buddy=Root", "onEnable"));
}

TEST_F(InstantiateTest, ObjectsAndPoseComeFromTheTemplate) {
    // The single number for scale stands for all three axes, and the layer is given by name but
    // read back as an index.
    const Template t = parse(R"({"name": "Root", "tag": "Player", "layer": "UI",
        "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "children": [{"name": "Kid", "position": [0, 0, 1]}]})");
    SceneObject* root = instantiate(t, scene);
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->node().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(root->node().localScale(), Vec3(2));
    ASSERT_EQ(root->node().childCount(), 1);
    const Vec3 kid = root->node().child(0)->position();
    // One metre forward of a root turned 90 degrees about Y, scaled 2: two metres along +X.
    EXPECT_NEAR(kid.x, 3, 1e-5f);
    EXPECT_NEAR(kid.y, 2, 1e-5f);
    EXPECT_NEAR(kid.z, 3, 1e-5f);
}

TEST_F(InstantiateTest, AnInactiveObjectGetsAwakeAtItsFirstActivation) {
    // "Below" is active itself and is held back only by its parent, so both cases of an inactive
    // object are covered.
    const Template t = parse(R"({"name": "Root", "children": [
        {"name": "Off", "active": false, "components": [{"Recorder": {"speed": 1}}],
         "children": [{"name": "Below", "components": [{"Recorder": {"speed": 2}}]}]}]})");
    SceneObject* root = instantiate(t, scene);
    SceneObject& off = root->node().find("Off")->sceneObject();
    EXPECT_FALSE(off.activeSelf());
    EXPECT_THAT(recorder(*root, "Off").events, IsEmpty());
    EXPECT_THAT(recorder(*root, "Off/Below").events, IsEmpty());

    // Activating the parent wakes the whole branch: both objects get `awake` with their template
    // values, then `onEnable`.
    off.setActive(true);
    EXPECT_THAT(recorder(*root, "Off").events, ElementsAre("awake speed=1 buddy=none", "onEnable"));
    EXPECT_THAT(recorder(*root, "Off/Below").events,
                ElementsAre("awake speed=2 buddy=none", "onEnable"));
}

TEST_F(InstantiateTest, ADisabledComponentIsAwakeButNotEnabled) {
    const Template t = parse(R"({"components": [{"Recorder": {"enabled": false, "speed": 3}}]})");
    SceneObject* root = instantiate(t, scene);
    Recorder& r = recorder(*root);
    EXPECT_FALSE(r.enabled());
    EXPECT_THAT(r.events, ElementsAre("awake speed=3 buddy=none"));
    // Adds only `onEnable`; a second `awake` entry would mean that the component was woken twice.
    r.setEnabled(true);
    EXPECT_THAT(r.events, ElementsAre("awake speed=3 buddy=none", "onEnable"));
}

TEST_F(InstantiateTest, UnderAParentInTheSceneKeepsTheLocalPose) {
    SceneObject& holder = scene.createObject("buildingsNode");
    holder.node().setLocalPosition(Vec3(10, 0, 0));
    SceneObject* level =
        instantiate(parse(R"({"name": "Level1", "position": [0, 0, 5]})"), scene, &holder.node());
    EXPECT_EQ(level->node().parent(), &holder.node());
    EXPECT_EQ(level->node().localPosition(), Vec3(0, 0, 5));
    // The holder's (10, 0, 0) plus the template's local (0, 0, 5).
    EXPECT_EQ(level->node().position(), Vec3(10, 0, 5));
    // Only the holder is a root, as the new object went straight under it.
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(InstantiateTest, UnderAnInactiveParentNothingWakes) {
    SceneObject& holder = scene.createObject("holder");
    holder.setActive(false);
    SceneObject* made =
        instantiate(parse(R"({"components": ["Recorder"]})"), scene, &holder.node());
    EXPECT_THAT(recorder(*made).events, IsEmpty());
    // The new object is active itself, so waking its parent is enough. Speed 0 is the field's
    // default, as a component given by name alone sets no fields.
    holder.setActive(true);
    EXPECT_THAT(recorder(*made).events, ElementsAre("awake speed=0 buddy=none", "onEnable"));
}

TEST_F(InstantiateTest, AWorldPoseGivenToTheCallIsInPlaceBeforeAwake) {
    struct WhereAmI : Component {
        // A value the test never places an object at, so an `awake` that did not run would be
        // noticed.
        Vec3 atAwake{-1};
        void awake() override { atAwake = node().position(); }
    };
    // Must come before the template is parsed, as the parser looks component names up in the
    // registry.
    registry.add<WhereAmI>("WhereAmI");
    SceneObject& holder = scene.createObject("holder");
    holder.node().setLocalPosition(Vec3(0, 5, 0));
    SceneObject* made = instantiate(parse(R"({"position": [9, 9, 9], "components": ["WhereAmI"]})"),
                                    scene, Vec3(1, 2, 3), angleAxis(90, kUp), &holder.node());
    EXPECT_EQ(made->getComponent<WhereAmI>()->atAwake, Vec3(1, 2, 3));
    // The position passed in is a world position and replaces the template's (9, 9, 9). Under a
    // holder at height 5, world height 2 becomes local 2 - 5 = -3.
    EXPECT_EQ(made->node().localPosition(), Vec3(1, -3, 3));
    EXPECT_NEAR(angleBetween(made->node().rotation(), angleAxis(90, kUp)), 0, 1e-3f);
}

TEST_F(InstantiateTest, ASceneBuildsAllItsRootsInOneConstruction) {
    // First refers to Second, which is listed after it, so every root must exist before the first
    // `awake`.
    const Template t = parse(R"([
        {"name": "First", "components": [{"Recorder": {"buddy": "Second"}}]},
        {"name": "Second", "components": [{"Recorder": {"buddy": "First"}}]},
        {"name": "Third"}])");
    const std::vector<SceneObject*> roots = instantiateAll(t, scene);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name(), "First");
    EXPECT_EQ(roots[2]->name(), "Third");
    EXPECT_THAT(recorder(*roots[0]).events, ElementsAre("awake speed=0 buddy=Second", "onEnable"));
    EXPECT_THAT(recorder(*roots[1]).events, ElementsAre("awake speed=0 buddy=First", "onEnable"));
    EXPECT_EQ(scene.roots().size(), 3u);
}

TEST_F(InstantiateTest, ASingleRootCallRefusesASceneAndCreatesNothing) {
    // Two roots and none at all are both refused, because the call returns exactly one object.
    for (const char* json : {"[{}, {}]", "[]"}) {
        const Template t = parse(json);
        EXPECT_THROW(instantiate(t, scene), ContentError) << json;
        // The refusal has to come before anything is built, or a half-made scene would be left
        // behind.
        EXPECT_EQ(scene.objectCount(), 0u);
    }
    EXPECT_TRUE(instantiateAll(parse("[]"), scene).empty());
}

TEST_F(InstantiateTest, ComponentsJoinTheFrameHooksTheyOverride) {
    SceneObject* made = instantiate(parse(R"({"components": ["Ticker", "Recorder"]})"), scene);
    engine.tick(1.0f / 60);
    engine.tick(1.0f / 60);
    // One update for each of the two ticks.
    EXPECT_EQ(made->getComponent<Ticker>()->updates, 2);
}

TEST_F(InstantiateTest, InstantiatingFromAnAwakeBuildsTheInnerTreeInsideTheCall) {
    struct Spawner : Component {
        std::shared_ptr<const Template> prefab;
        SceneObject* made = nullptr;
        bool madeWasAwake = false;
        void awake() override {
            made = instantiate(*prefab, scene(), &node());
            // Two events are `awake` and `onEnable`; finding both here shows that the inner tree
            // was already awake when the nested call returned, not at some later point.
            madeWasAwake = made->getComponent<Recorder>()->events.size() == 2;
        }
    };
    registry.add<Spawner>("Spawner",
                          [](FieldTable<Spawner>& f) { f.field("prefab", &Spawner::prefab); });
    // Takes the place of the template loader set by the base fixture, so "Inner" comes from this
    // text and needs no file.
    library.setLoader<Template>([this](ContentLibrary&, const std::string&) {
        return std::make_shared<const Template>(
            parse(R"({"name": "Inner", "components": [{"Recorder": {"speed": 1}}]})"));
    });
    SceneObject* outer =
        instantiate(parse(R"({"components": [{"Spawner": {"prefab": "Inner"}}]})"), scene);
    Spawner& s = *outer->getComponent<Spawner>();
    ASSERT_NE(s.made, nullptr);
    EXPECT_TRUE(s.madeWasAwake);
    EXPECT_EQ(s.made->node().parent(), &outer->node());
}

}  // namespace
}  // namespace engine::testing
