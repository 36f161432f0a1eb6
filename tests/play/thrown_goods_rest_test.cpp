// Shipped goods knocked out of the hand by the thorns of the shipped layout 1: each must come
// down on the road, come to rest and fall asleep within a few seconds, as a thing lying on the
// road does, instead of jittering there until the level ends (the robot did, as 28 hulls).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "game/course/barter_goods.h"
#include "tests/play/shipped_finger_run.h"

using namespace game;

namespace {

using State = Actor::State;

/// Frames of the run (60 a second) that a thrown item may take to fly, land, stop and sleep.
constexpr int kEightSeconds = 480;

TEST(ThrownGoodsRest, ThrownGoodsLandAndSleepOnTheRoad) {
    const struct {
        const char* name;
        int level;
    } cases[] = {
        {"the robot: boxes, cylinders and balls", 3},
        {"balls and capsules", 2},
        {"boxes, cylinders and balls", 4},
        {"boxes only", 7},
        {"boxes and cylinders", 8},
        {"more boxes and cylinders", 9},
        {"balls, boxes and a cylinder", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play::ShippedFingerRun run(1);
        run.session.frames(5);
        run.touch();
        ASSERT_EQ(run.player().m_state, State::Running);

        engine::Node* patch = run.firstThornPatch();
        ASSERT_NE(patch, nullptr);
        Door* door = run.lastDoorBefore(*patch);
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(run.takeFromDoor(*door, c.level));

        run.session.engine.random().queueInts({0});
        ASSERT_TRUE(run.steerInto(*patch, [&] { return run.player().m_state == State::Behit; }));
        BarterGoods* thrown = run.looseGoods(c.level);
        ASSERT_NE(thrown, nullptr) << "loose on the course";
        const engine::Ref<engine::SceneObject> item(thrown->sceneObject());
        auto* body = item->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        const float roadY = run.player().node().position().y;

        // The runner is taken off the course, so nothing but the road touches the item and the
        // camera stays where it is (nothing is frozen for being left behind).
        run.lift();
        run.player().sceneObject().setActive(false);
        const bool slept = run.runUntil([&] { return !item || body->isSleeping(); }, kEightSeconds);
        ASSERT_TRUE(item) << "the item is gone";
        EXPECT_TRUE(slept) << "still moving at " << glm::length(body->velocity())
                           << " m/s, turning at " << glm::length(body->angularVelocity())
                           << " rad/s";
        EXPECT_GT(item->node().position().y, roadY - 0.05f) << "on the road, not through it";
    }
}

}  // namespace
