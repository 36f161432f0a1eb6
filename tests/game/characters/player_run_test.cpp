// The ride along the course path: speed per physics step, position and heading from the path,
// the wrap at the path's end, and the states that stand still.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/kits/rope/rope_fixed_updater.h"
#include "tests/game/characters/player_fixture.h"

using namespace game;

namespace {

using player_testing::expectNear;
using player_testing::PlayerTest;
using State = Actor::State;

/// The angle in degrees between two rotations.
float degreesBetween(const engine::Quat& a, const engine::Quat& b) {
    return engine::angleBetween(a, b);
}

TEST_F(PlayerTest, RunningRidesThePathAtSpeedWithItsHeading) {
    // A road that turns right: the runner must take the path's point and rotation, not move
    // straight ahead.
    road->setPoints({{0, 0, 0}, {0, 0, 20}, {20, 0, 40}});
    Player& p = addPlayer();
    steps(1);
    startRun(p);
    const float start = p.Distance();
    steps(150);  // 3 s at 8 m/s
    EXPECT_NEAR(p.Distance(), start + 24.0f, 1e-3f);
    const engine::VertexPath& path = road->path();
    const float t = p.Distance() / path.length();
    expectNear(p.node().position(), path.getPointAtTime(t));
    EXPECT_LT(degreesBetween(p.node().rotation(), path.getRotationAtTime(t)), 0.01f);
    EXPECT_GT(p.node().position().x, 1.0f) << "the runner is in the bend";
}

TEST_F(PlayerTest, ARunnerPastThePathsEndGoesOnFromItsStart) {
    Player& p = addPlayer({0, 0, 99});
    steps(1);
    startRun(p);
    steps(25);  // 4 m: 3 m past the end of the 100 m road
    const float length = road->path().length();
    EXPECT_GT(p.Distance(), length);
    expectNear(p.node().position(), road->path().getPointAtDistance(p.Distance() - length), 1e-2f);
    EXPECT_LT(p.node().position().z, 5.0f);
}

TEST_F(PlayerTest, OnlyRunningMovesTheRunner) {
    const State standing[] = {State::Idle, State::Behit, State::Win, State::Dead};
    for (State s : standing) {
        SCOPED_TRACE(static_cast<int>(s));
        Player& p = addPlayer({0, 0, 10});
        steps(1);
        p.SetState(s);
        const float distance = p.Distance();
        steps(20);
        EXPECT_FLOAT_EQ(p.Distance(), distance);
        expectNear(p.node().position(), {0, 0, 10});
        scene().destroyImmediate(p.sceneObject());
    }
}

TEST_F(PlayerTest, ARunnerWithoutACoursePathStaysWhereItIs) {
    scene().destroyImmediate(road->sceneObject());
    Player& p = addPlayer({1, 0, 5});
    steps(1);
    EXPECT_EQ(p.RoadPath(), nullptr);
    startRun(p);
    steps(10);
    expectNear(p.node().position(), {1, 0, 5});
}

TEST_F(PlayerTest, TheRopeUpdaterNearestAboveTheRunnerIsSwitchedOnTheNextFrame) {
    // Off on the runner's parent and on the object above it: only the nearer one turns on.
    engine::SceneObject& outer = scene().createObject("Outer");
    auto& far = outer.addComponent<engine::RopeFixedUpdater>();
    far.setEnabled(false);
    engine::SceneObject& carrier = scene().createObject("Carrier", &outer.node());
    auto& near = carrier.addComponent<engine::RopeFixedUpdater>();
    near.setEnabled(false);
    Player& p = addPlayer();
    p.node().setParent(&carrier.node());
    frames(1);
    EXPECT_FALSE(near.enabled()) << "not in the frame the runner starts";
    frames(1);
    EXPECT_TRUE(near.enabled());
    EXPECT_FALSE(far.enabled());
}

}  // namespace
