// Touches and steering: the first touch, the sideways drag within the road and around
// obstacles, the lean of the model, the camera's move to the running view and its field of view.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/scripted_input_source.h"
#include "game/flow/game_state.h"
#include "tests/game/characters/player_fixture.h"

namespace {

using player_testing::expectNear;
using player_testing::PlayerTest;
using State = Actor::State;

TEST(PlayerFieldOfView, TheFactorFollowsTheScreensShape) {
    const struct {
        int width, height;
        float factor;
    } cases[] = {
        {1080, 1920, 1.0f},        // the reference portrait screen
        {1080, 2340, 1.1296296f},  // taller: wider view
        {1080, 1620, 0.9074074f},  // squatter: narrower view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR(Player::FieldOfViewFactor(c.width, c.height), c.factor, 1e-6f);
    }
}

TEST_F(PlayerTest, StartUpFitsTheRigsFieldOfViewToTheScreenOnce) {
    engine.setScreenSize(1080, 2340);
    rig->lens.fieldOfView = 60.0f;
    addPlayer();
    frames(3);
    EXPECT_NEAR(rig->lens.fieldOfView, 60.0f * 1.1296296f, 1e-4f);
}

TEST_F(PlayerTest, StartUpIdlesFindsTheModelAndHidesTheBar) {
    Player& p = addPlayer({0, 0, 12});
    frames(1);
    EXPECT_EQ(p.m_state, State::Idle);
    ASSERT_NE(p.ModelTf(), nullptr);
    EXPECT_EQ(p.ModelTf()->sceneObject().name(), "model");
    EXPECT_EQ(p.RoadPath(), road);
    EXPECT_NEAR(p.Distance(), 12.0f, 0.05f) << "the closest distance along the road";
    EXPECT_FALSE(bar->node().parent()->sceneObject().activeSelf());
}

TEST_F(PlayerTest, TheFirstTouchStartsTheGameTheRunAndTheBar) {
    engine::SceneObject& guideObject = scene().createObject("Guide");
    engine::SceneObject& finger = scene().createObject("finger", &guideObject.node());
    Guide& guide = guideObject.addComponent<Guide>();
    guide.fingerImage = engine::Ref<engine::Image>(finger.addComponent<engine::Image>());
    controller->guideComp = engine::Ref<Guide>(guide);
    Player& p = addPlayer();
    auto& script = input().addSource(std::make_unique<engine::ScriptedInputSource>());
    script.fingerDown(5, 0, {540, 300});
    frames(4);
    EXPECT_EQ(controller->GetState(), GameState::None);
    EXPECT_EQ(p.m_state, State::Idle);

    frames(1);
    EXPECT_EQ(controller->GetState(), GameState::Gaming);
    EXPECT_EQ(p.m_state, State::Running);
    EXPECT_TRUE(bar->node().parent()->sceneObject().activeSelf());
    EXPECT_FALSE(finger.activeSelf()) << "the guide hand is hidden";
    EXPECT_TRUE(p.steeringFinger.has_value());
}

TEST_F(PlayerTest, TouchesStartNothingWhenTheGameIsNotPlayableOrTheRunnerIsDead) {
    Player& p = addPlayer();
    frames(1);
    controller->SetState(GameState::End);
    p.OnFingerDown(engine::Finger{});
    EXPECT_EQ(p.m_state, State::Idle) << "after the end";
    EXPECT_TRUE(p.steeringFinger.has_value()) << "the finger is recorded in every case";

    controller->SetState(GameState::Gaming);
    p.SetState(State::Dead);
    p.OnFingerDown(engine::Finger{});
    EXPECT_EQ(p.m_state, State::Dead);
}

TEST_F(PlayerTest, ATouchDuringAHitRunsAgainAtOnce) {
    Player& p = addPlayer();
    frames(1);
    startRun(p);
    p.SetState(State::Behit);
    p.OnFingerDown(engine::Finger{});
    EXPECT_EQ(p.m_state, State::Running);
}

TEST_F(PlayerTest, TheCameraEasesToTheRunningViewOverThreeHundredFrames) {
    Player& p = addPlayer();
    frames(1);
    const engine::Vec3 waiting = rig->body.followOffset;
    startRun(p);
    // The routine steps once at once and once more at the end of every frame.
    const engine::Vec3 firstStep = waiting + (p.runningCamaraFollowOffset - waiting) * 0.05f;
    expectNear(rig->body.followOffset, firstStep);
    frames(150);
    EXPECT_GT(glm::length(rig->body.followOffset - waiting),
              0.9f * glm::length(p.runningCamaraFollowOffset - waiting));
    EXPECT_NE(rig->body.followOffset, p.runningCamaraFollowOffset) << "not there before 300";
    frames(150);
    EXPECT_EQ(rig->body.followOffset, p.runningCamaraFollowOffset);
}

TEST_F(PlayerTest, ADragMovesTheModelWithinTheRoadAndSetsTheLean) {
    const struct {
        const char* name;
        float startX;
        float dx;
        float x;
        float rotateY;
    } cases[] = {
        {"100 px right", 0.0f, 100.0f, 0.5f, 30.0f},
        {"100 px left", 0.0f, -100.0f, -0.5f, -30.0f},
        {"past the right edge", 2.8f, 200.0f, 3.0f, 30.0f},
        {"further out at the right edge", 3.0f, 50.0f, 3.0f, 0.0f},
        {"further out at the left edge", -3.0f, -50.0f, -3.0f, 0.0f},
        {"no movement", 1.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = addPlayer();
        frames(1);
        startRun(p);
        p.ModelTf()->setLocalPosition({c.startX, 0, 0});
        p.OnFingerUpdate(fingerMoved(c.dx));
        EXPECT_NEAR(p.ModelTf()->localPosition().x, c.x, 1e-5f);
        EXPECT_FLOAT_EQ(p.RotateY(), c.rotateY);
        scene().destroyImmediate(p.sceneObject());
    }
}

TEST_F(PlayerTest, SteeringNeedsARecordedFingerTheGameAndARunnerThatMayMove) {
    const struct {
        const char* name;
        GameState game;
        State state;
        bool fingerDown;
    } cases[] = {
        {"no finger down yet", GameState::Gaming, State::Running, false},
        {"the game has not started", GameState::None, State::Idle, true},
        {"the game is over", GameState::End, State::Running, true},
        {"hit by thorns", GameState::Gaming, State::Behit, true},
        {"jumping", GameState::Gaming, State::JumpUp, true},
        {"boarding", GameState::Gaming, State::Boarding, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = addPlayer();
        frames(1);
        if (c.fingerDown)
            p.steeringFinger = engine::Finger{};
        controller->SetState(c.game);
        p.SetState(c.state);
        p.OnFingerUpdate(fingerMoved(100.0f));
        EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().x, 0.0f);
        EXPECT_EQ(p.steeringFinger.has_value(), c.fingerDown) << "nor is the finger recorded";
        scene().destroyImmediate(p.sceneObject());
        controller->SetState(GameState::None);
    }
}

TEST_F(PlayerTest, AStepIntoAnObstacleIsRefusedAndStraightensTheLean) {
    // A wall on the layer "Obstacle" whose face is 0.45 m to the right of the model.
    addBox("Wall", 9, {0.95f, 0.5f, 0}, {1, 3, 4});
    Player& p = addPlayer();
    frames(1);
    startRun(p);
    p.OnFingerUpdate(fingerMoved(60.0f));  // 0.3 m: the face is within 0.3 + 0.2
    EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(p.RotateY(), 0.0f);
    EXPECT_TRUE(p.steeringFinger.has_value()) << "the finger is still recorded";

    p.OnFingerUpdate(fingerMoved(-60.0f));  // away from it
    EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().x, -0.3f);
    EXPECT_FLOAT_EQ(p.RotateY(), -30.0f);
}

TEST_F(PlayerTest, OnlyObstacleCollidersWithinReachRefuseAStep) {
    const struct {
        const char* name;
        int layer;
        float faceX;
        bool refused;
    } cases[] = {
        {"obstacle just within step + 0.2", 9, 0.49f, true},
        {"obstacle beyond step + 0.2", 9, 0.55f, false},
        {"other layer in the way", 0, 0.4f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& wall = addBox("Wall", c.layer, {c.faceX + 0.5f, 0.5f, 0}, {1, 3, 4});
        Player& p = addPlayer();
        frames(1);
        startRun(p);
        p.OnFingerUpdate(fingerMoved(60.0f));  // a step of 0.3 m
        EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().x, c.refused ? 0.0f : 0.3f);
        scene().destroyImmediate(p.sceneObject());
        scene().destroyImmediate(wall);
    }
}

TEST_F(PlayerTest, TheModelLeansTowardTheTargetByATenthEachFrame) {
    Player& p = addPlayer();
    frames(1);
    startRun(p);
    p.OnFingerUpdate(fingerMoved(100.0f));
    frames(1);
    EXPECT_NEAR(p.RotateYOld(), 3.0f, 1e-4f);
    frames(1);
    EXPECT_NEAR(p.RotateYOld(), 5.7f, 1e-4f);
    engine::Node* model1 = p.ModelTf()->find("model1");
    expectNear(model1->localEulerAngles(), {0, 5.7f, 0});

    p.OnFingerUp(engine::Finger{});
    EXPECT_FLOAT_EQ(p.RotateY(), 0.0f);
    EXPECT_FALSE(p.steeringFinger.has_value());
    frames(90);
    EXPECT_NEAR(p.RotateYOld(), 0.0f, 1e-3f) << "back to straight after the finger is up";
}

TEST_F(PlayerTest, ScriptedFingersSteerThroughTheEngineUntilDisabled) {
    Player& p = addPlayer();
    auto& script = input().addSource(std::make_unique<engine::ScriptedInputSource>());
    script.fingerDown(2, 0, {540, 300});
    script.moveFinger(3, 0, {740, 300}, 4);  // 200 px over four frames
    frames(8);
    EXPECT_NEAR(p.ModelTf()->localPosition().x, 1.0f, 1e-4f);

    p.setEnabled(false);
    script.moveFinger(10, 0, {540, 300}, 2);
    frames(4);
    EXPECT_NEAR(p.ModelTf()->localPosition().x, 1.0f, 1e-4f) << "a disabled runner hears nothing";
}

}  // namespace
