// The actor's physics step: the velocity each state gives, through the physics body or the
// character mover, and the state changes that landing and leaving the ground request.
#include <gtest/gtest.h>

#include "tests/game/characters/actor_fixture.h"

using namespace game;

namespace {

using actor_testing::ActorTest;
using actor_testing::kStep;
using actor_testing::TestActor;
using engine::Vec3;
using State = Actor::State;

void expectNear(const Vec3& actual, const Vec3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class ActorMotionTest : public ActorTest {
  protected:
    /// A started runner with distinct speeds: forward 2, up 4, gliding (5, 3).
    TestActor& runner(const actor_testing::RunnerParts& parts) {
        TestActor& a = addRunner(parts);
        a.speed = 2;
        a.upSpeed = 4;
        a.glidingSpeed = {5, 3};
        steps(1);
        return a;
    }
};

TEST_F(ActorMotionTest, WithoutAMoverTheBodyGetsTheStatesVelocity) {
    const struct {
        State state;
        Vec3 velocity;
    } cases[] = {
        {State::Running, {2, 0, 0}},   // facing +X
        {State::JumpUp, {2, 4, 0}},    // up at upSpeed
        {State::Gliding, {5, -3, 0}},  // gliding speed forward, sinking
        {State::Dead, {0, -4, 0}},     // falls at upSpeed, whichever way it faces
        {State::Idle, {0, 0, 0}},     {State::Win, {0, 0, 0}},      {State::Behit, {0, 0, 0}},
        {State::Attack, {0, 0, 0}},   {State::Boarding, {0, 0, 0}}, {State::None, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        TestActor& a = runner({.body = true});
        a.node().setEulerAngles({0, 90, 0});
        auto* body = a.sceneObject().getComponent<engine::Rigidbody>();
        body->setVelocity({1, 1, 1});
        a.m_state = c.state;
        steps(1);
        expectNear(body->velocity(), c.velocity);
        EXPECT_EQ(a.m_state, c.state) << "no mover, so no ground to land on or leave";
        scene().destroyImmediate(a.sceneObject());
    }
}

TEST_F(ActorMotionTest, WithAMoverEachStateMovesItsOwnWay) {
    constexpr float kNone = 0.0f;
    constexpr float kFalls = -1.0f;  // only "some way down": the mover's own gravity
    const struct {
        State state;
        bool inTheAir;
        float forward;  // metres over five steps
        float vertical;
        State after;
    } cases[] = {
        {State::Running, false, 2 * 5 * kStep, kNone, State::Running},
        {State::Running, true, 2 * 5 * kStep, kFalls, State::Running},  // Gliding refused
        {State::Idle, false, kNone, kNone, State::Idle},
        {State::Idle, true, kNone, kFalls, State::Idle},
        {State::JumpUp, true, kNone, kNone, State::JumpUp},  // not moved at all
        {State::Behit, true, kNone, kNone, State::Behit},
        {State::Win, true, kNone, kNone, State::Win},  // moved by nothing: no gravity either
        {State::Gliding, true, 5 * 5 * kStep, -3 * 5 * kStep, State::Gliding},
        // Lands: the landing step still goes at the gliding speed, then at the running one.
        {State::Gliding, false, 5 * kStep + 2 * 4 * kStep, kNone, State::Running},
    };
    addGround();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.inTheAir);
        TestActor& a = runner({.position = {0, c.inTheAir ? 10.0f : 0.0f, 0}, .mover = true});
        ASSERT_EQ(a.controller->isGrounded(), !c.inTheAir);
        a.m_state = c.state;
        const Vec3 from = a.node().position();
        steps(5);
        const Vec3 moved = a.node().position() - from;
        EXPECT_EQ(a.m_state, c.after);
        EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
        EXPECT_NEAR(moved.z, c.forward, 2e-3f);
        if (c.vertical == kFalls)
            EXPECT_LT(moved.y, -1e-3f);
        else
            EXPECT_NEAR(moved.y, c.vertical, 2e-3f);
        scene().destroyImmediate(a.sceneObject());
    }
}

}  // namespace
