// Handlers that destroy, deactivate, disable or add things while contacts are delivered, and
// pairs that end because a side went away between steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

using ContactHostileTest = PhysicsTest;

TEST_F(ContactHostileTest, AnEnterHandlerThatRemovesASideStopsThatPairsEvents) {
    // The zone (made first, so it hears first) acts in its Enter; rows give the events of the
    // step of the contact and of the two steps after. A destroyed side never gets an Exit, on
    // either side; a side that was deactivated or disabled ends with an Exit to the sides that
    // are still active and had heard the contact.
    struct Row {
        const char* action;
        std::function<void(Scene&, SceneObject& zone, SceneObject& runner)> act;
        std::vector<std::string> first, second;
    };
    const Row rows[] = {
        {"destroy the other",
         [](Scene& s, SceneObject&, SceneObject& r) { s.destroy(r); },
         {"zone:TriggerEnter:runner"},
         {}},
        {"destroy itself",
         [](Scene& s, SceneObject& z, SceneObject&) { s.destroy(z); },
         {"zone:TriggerEnter:runner"},
         {}},
        {"destroy the other at once",
         [](Scene& s, SceneObject&, SceneObject& r) { s.destroyImmediate(r); },
         {"zone:TriggerEnter:runner"},
         {}},
        {"destroy itself at once",
         [](Scene& s, SceneObject& z, SceneObject&) { s.destroyImmediate(z); },
         {"zone:TriggerEnter:runner"},
         {}},
        {"destroy the other's collider",
         [](Scene& s, SceneObject&, SceneObject& r) { s.destroy(*r.getComponent<BoxCollider>()); },
         {"zone:TriggerEnter:runner"},
         {}},
        {"deactivate the other",
         [](Scene&, SceneObject&, SceneObject& r) { r.setActive(false); },
         {"zone:TriggerEnter:runner"},
         {"zone:TriggerExit:runner"}},
        {"deactivate itself",
         [](Scene&, SceneObject& z, SceneObject&) { z.setActive(false); },
         {"zone:TriggerEnter:runner"},
         {}},
        {"disable the other's collider",
         [](Scene&, SceneObject&, SceneObject& r) {
             r.getComponent<BoxCollider>()->setEnabled(false);
         },
         {"zone:TriggerEnter:runner"},
         {"zone:TriggerExit:runner"}},
        {"disable its own collider",
         [](Scene&, SceneObject& z, SceneObject&) {
             z.getComponent<BoxCollider>()->setEnabled(false);
         },
         {"zone:TriggerEnter:runner"},
         {"zone:TriggerExit:runner"}},
        {"nothing",
         [](Scene&, SceneObject&, SceneObject&) {},
         {"zone:TriggerEnter:runner", "runner:TriggerEnter:zone"},
         {"zone:TriggerStay:runner", "runner:TriggerStay:zone"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> got;
        Engine e;
        Scene& s = e.scene();
        auto& zone = s.createObject("zone");
        zone.addComponent<BoxCollider>().setIsTrigger(true);
        auto& runner = s.createObject("runner");
        runner.node().setPosition({0.5f, 0, 0});
        runner.addComponent<BoxCollider>();
        runner.addComponent<Rigidbody>().setIsKinematic(true);
        auto& zoneLog = zone.addComponent<ContactLog>(got, "zone");
        runner.addComponent<ContactLog>(got, "runner");
        Ref<SceneObject> zoneRef(zone), runnerRef(runner);
        bool done = false;
        zoneLog.onEnter = [&](Collider&) {
            if (!done && zoneRef && runnerRef) {
                done = true;
                row.act(s, *zoneRef, *runnerRef);
            }
        };
        e.tick(Time::kFixedDeltaTime);
        EXPECT_THAT(std::exchange(got, {}), ElementsAreArray(row.first)) << row.action;
        e.tick(Time::kFixedDeltaTime);
        EXPECT_THAT(std::exchange(got, {}), ElementsAreArray(row.second)) << row.action;
        e.tick(Time::kFixedDeltaTime);
        if (std::string(row.action) != "nothing") {
            EXPECT_THAT(got, IsEmpty()) << row.action << ": nothing after the end";
        }
    }
}

TEST_F(ContactHostileTest, DestroyingInsideACollisionStayEndsThePairQuietly) {
    auto& floor = staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& crate = bodyBox("crate", {0, 0.5f, 0}, false, Vec3(1), false, true);
    auto& crateLog = logOn(crate);
    logOn(floor);
    Ref<SceneObject> crateRef(crate);
    crateLog.onStay = [&](Collider& other) { scene.destroyImmediate(other.sceneObject()); };
    step(2);
    EXPECT_THAT(take(), ElementsAre("floor:CollisionEnter:crate", "crate:CollisionEnter:floor",
                                    "floor:CollisionStay:crate", "crate:CollisionStay:floor"));
    step(20);
    EXPECT_THAT(take(), IsEmpty());
    ASSERT_TRUE(crateRef);
    EXPECT_LT(crate.node().position().y, 0) << "with the floor gone, the crate falls";
}

TEST_F(ContactHostileTest, SidesThatLeaveBetweenStepsGetTheDocumentedEnd) {
    // The runner overlaps the zone for two steps, then something happens before the third.
    struct Row {
        const char* change;
        std::function<void(Scene&, SceneObject& runner)> apply;
        std::vector<std::string> third;
    };
    const Row rows[] = {
        {"runner deactivated",
         [](Scene&, SceneObject& r) { r.setActive(false); },
         {"zone:TriggerExit:runner"}},
        {"runner's collider disabled",
         [](Scene&, SceneObject& r) { r.getComponent<BoxCollider>()->setEnabled(false); },
         {"zone:TriggerExit:runner", "runner:TriggerExit:zone"}},
        {"runner's body disabled (the collider turns static)",
         [](Scene&, SceneObject& r) { r.getComponent<Rigidbody>()->setEnabled(false); },
         {"zone:TriggerExit:runner", "runner:TriggerExit:zone"}},
        {"runner destroyed", [](Scene& s, SceneObject& r) { s.destroy(r); }, {}},
        {"runner moved away",
         [](Scene&, SceneObject& r) {
             r.node().setPosition({5, 0, 0});
         },
         {"zone:TriggerExit:runner", "runner:TriggerExit:zone"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> got;
        Engine e;
        auto& zone = e.scene().createObject("zone");
        zone.addComponent<BoxCollider>().setIsTrigger(true);
        zone.addComponent<ContactLog>(got, "zone");
        auto& runner = e.scene().createObject("runner");
        runner.node().setPosition({0.5f, 0, 0});
        runner.addComponent<BoxCollider>();
        runner.addComponent<Rigidbody>().setIsKinematic(true);
        runner.addComponent<ContactLog>(got, "runner");
        e.tick(Time::kFixedDeltaTime);
        e.tick(Time::kFixedDeltaTime);
        got.clear();
        row.apply(e.scene(), runner);
        e.tick(Time::kFixedDeltaTime);
        EXPECT_THAT(got, ElementsAreArray(row.third)) << row.change;
    }
}

TEST_F(ContactHostileTest, ADyingObjectTakesNoPartInLaterStepsOfTheSameFrame) {
    // Two physics steps in one frame: destroyed in the first step's handler, the runner is torn
    // down only at the end of the frame, but the second step already ignores it.
    auto& zone = staticBox("zone", {0, 0, 0}, Vec3(1), true);
    auto& runner = bodyBox("runner", {0.5f, 0, 0}, true);
    auto& zoneLog = logOn(zone);
    logOn(runner);
    std::size_t hitsAfterDestroy = 99;
    zoneLog.onEnter = [&](Collider& other) {
        scene.destroy(other.sceneObject());
        hitsAfterDestroy =
            world.raycastAll({0.5f, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Ignore)
                .size();
    };
    engine.tick(2 * Time::kFixedDeltaTime);
    EXPECT_THAT(take(), ElementsAre("zone:TriggerEnter:runner"));
    EXPECT_EQ(hitsAfterDestroy, 0u) << "a dying collider leaves queries at once";
    EXPECT_EQ(world.stepCount(), 2);
}

TEST_F(ContactHostileTest, HandlersMayAddCollidersAndBodiesThatTakePartFromTheNextStep) {
    auto& zone = staticBox("zone", {0, 0, 0}, Vec3(1), true);
    auto& runner = bodyBox("runner", {0.5f, 0, 0}, true);
    auto& zoneLog = logOn(zone);
    zoneLog.onEnter = [&](Collider&) {
        // A second trigger and a falling crate, made inside the dispatch.
        auto& extra = scene.createObject("extra");
        extra.node().setPosition({0.5f, 0.5f, 0});
        extra.addComponent<SphereCollider>().setIsTrigger(true);
        extra.addComponent<ContactLog>(log, "extra");
        auto& crate = scene.createObject("crate");
        crate.node().setPosition({0.5f, 1.5f, 0});
        crate.addComponent<Rigidbody>();
        crate.addComponent<BoxCollider>().setSize(Vec3(0.5f));
    };
    step();
    EXPECT_THAT(take(), ElementsAre("zone:TriggerEnter:runner"));
    step();
    EXPECT_THAT(take(), ElementsAre("zone:TriggerStay:runner", "extra:TriggerEnter:runner"));
    step(60);
    ASSERT_NE(scene.find("crate"), nullptr);
    EXPECT_NEAR(scene.find("crate")->node().position().y, 0.75f, 0.02f)
        << "the crate fell onto the runner and stays there";
    (void)runner;
}

TEST_F(ContactHostileTest, TheEngineGoingAwayWithLiveCollidersIsSafe) {
    // Objects made in a teardown hook outlive the scene's flush and are freed with the scene,
    // after the physics world; their colliders must not reach back into it.
    class Spawner : public Component {
      public:
        void onDestroy() override {
            auto& late = scene().createObject("late");
            late.addComponent<BoxCollider>();
            late.addComponent<Rigidbody>();
        }
    };
    auto& o = staticBox("o", {0, 0, 0});
    o.addComponent<Spawner>();
    step();
    SUCCEED();
}

}  // namespace
}  // namespace engine::testing
