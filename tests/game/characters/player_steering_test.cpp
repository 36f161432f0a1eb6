// Touches and steering: the first touch, the sideways drag within the road and around
// obstacles, the lean of the model, the camera's move to the running view and its field of view.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/input/scripted_input_source.h"
#include "game/flow/game_state.h"
#include "tests/game/characters/player_fixture.h"

using namespace game;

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
    // The expected factors fit 1 + (height / width - 16 / 9) / 3: for 1080 x 2340 that is 1 +
    // (2.1667 - 1.7778) / 3 = 1.1296, and for 1080 x 1620 it is 1 + (1.5 - 1.7778) / 3 = 0.9074.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR(Player::FieldOfViewFactor(c.width, c.height), c.factor, 1e-6f);
    }
}

TEST_F(PlayerTest, StartUpFitsTheRigsFieldOfViewToTheScreenOnce) {
    engine.setScreenSize(1080, 2340);
    rig->lens.fieldOfView = 60.0f;
    addPlayer();
    // Three frames run, so a factor applied in each of them would show: 60 must become 67.8 once,
    // not 86.5 after three multiplications.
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
    // The finger comes down in the fifth frame. After four frames nothing may have changed; the
    // fifth must change the game, the runner, the bar and the guide together.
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
    // The handler is called directly with the game ended. It records the finger even though it
    // starts nothing, so a recorded finger does not mean that the runner is running.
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
    // This check and the last one compare exactly, without a tolerance: after 150 frames the view
    // is close but not there, and after 300 it has to equal the target, so being near it is not
    // enough.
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
        {"100 units right", 0.0f, 100.0f, 0.5f, 30.0f},
        {"100 units left", 0.0f, -100.0f, -0.5f, -30.0f},
        {"past the right edge", 2.8f, 200.0f, 3.0f, 30.0f},
        {"further out at the right edge", 3.0f, 50.0f, 3.0f, 0.0f},
        {"further out at the left edge", -3.0f, -50.0f, -3.0f, 0.0f},
        {"no movement", 1.0f, 0.0f, 1.0f, 0.0f},
    };
    // 100 units make 0.5 m, so 200 units from 2.8 would reach 3.8 and are held at 3.0. The lean
    // follows a step that really moves the model, shortened or not: 30 degrees to the side of the
    // drag. At the edge already, or with no drag, it is 0.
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
        // The finger and both states are set directly, because a touch through OnFingerDown()
        // could itself start the game or the run and undo the case.
        if (c.fingerDown)
            p.steeringFinger = engine::Finger{};
        controller->SetState(c.game);
        p.SetState(c.state);
        p.OnFingerUpdate(fingerMoved(100.0f));
        EXPECT_FLOAT_EQ(p.ModelTf()->localPosition().x, 0.0f);
        EXPECT_EQ(p.steeringFinger.has_value(), c.fingerDown) << "nor is the finger recorded";
        scene().destroyImmediate(p.sceneObject());
        // The controller outlives the runner of this case, so its state is put back before the
        // next one starts up.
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

    // The same distance to the left is free: the step is tested in the direction of the drag, so a
    // wall on one side does not lock the model.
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
        // The box is 1 m wide, so its centre lies 0.5 m beyond the face: a face at 0.49 needs a
        // centre at 0.99. With a step of 0.3 the reach is 0.5, which takes in 0.49 but not 0.55.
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
    // A frame adds a tenth of what is left to the target of 30: 0 + 3 = 3, then 3 + 2.7 = 5.7.
    frames(1);
    EXPECT_NEAR(p.RotateYOld(), 3.0f, 1e-4f);
    frames(1);
    EXPECT_NEAR(p.RotateYOld(), 5.7f, 1e-4f);
    engine::Node* model1 = p.ModelTf()->find("model1");
    expectNear(model1->localEulerAngles(), {0, 5.7f, 0});

    p.OnFingerUp(engine::Finger{});
    EXPECT_FLOAT_EQ(p.RotateY(), 0.0f);
    EXPECT_FALSE(p.steeringFinger.has_value());
    // The remaining lean shrinks to nine tenths per frame, so 90 frames take 5.7 down to about
    // 0.0004, inside the tolerance of 0.001. Far fewer frames would not do.
    frames(90);
    EXPECT_NEAR(p.RotateYOld(), 0.0f, 1e-3f) << "back to straight after the finger is up";
}

TEST_F(PlayerTest, ScriptedFingersSteerThroughTheEngineUntilDisabled) {
    Player& p = addPlayer();
    auto& script = input().addSource(std::make_unique<engine::ScriptedInputSource>());
    script.fingerDown(2, 0, {540, 300});
    // There is no startRun() here: the scripted touch in frame 2 has to start the run, and the
    // drag from frame 3 then steers, 200 units for 1 m.
    script.moveFinger(3, 0, {740, 300}, 4);  // 200 units over four frames
    frames(8);
    EXPECT_NEAR(p.ModelTf()->localPosition().x, 1.0f, 1e-4f);

    p.setEnabled(false);
    // Eight frames have run, so this move back by 200 units falls into the four that follow. If
    // the runner heard it, the model would return to 0.
    script.moveFinger(10, 0, {540, 300}, 2);
    frames(4);
    EXPECT_NEAR(p.ModelTf()->localPosition().x, 1.0f, 1e-4f) << "a disabled runner hears nothing";
}

TEST_F(PlayerTest, TheSameSwipeSteersAsFarOnEveryScreen) {
    // 200 units to the right: a fifth and a bit of the width on every screen. A script (or a
    // replay, or the built-in player) moves in units: bit for bit the same everywhere. A window
    // reports pixels: the same share of its width, up to the rounding of the pixels.
    const struct {
        int width;
        int height;
    } screens[] = {{1080, 1920}, {540, 960}, {360, 640}, {960, 540}, {1440, 3120}};
    std::optional<float> scriptedAt1080;
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        engine.setScreenSize(screen.width, screen.height);
        Player& p = addPlayer();
        auto& script = input().addSource(std::make_unique<engine::ScriptedInputSource>());
        // The frame count goes on from screen to screen, so the drag is set relative to it. Two
        // frames ahead leaves the new runner one frame to start up before the finger comes down.
        const std::int64_t start = engine.time().frameCount() + 2;
        script.drag(start, 0, {540, 300}, {740, 300}, 4);
        frames(8);
        const float scripted = p.ModelTf()->localPosition().x;
        EXPECT_NEAR(scripted, 1.0f, 1e-4f);
        if (!scriptedAt1080)
            scriptedAt1080 = scripted;
        // The first screen's result is the reference, compared without a tolerance. Scaling script
        // positions by the screen size could bring in rounding that differs between the screens.
        EXPECT_EQ(scripted, *scriptedAt1080) << "a script gives the same steps on every screen";

        // The same swipe reported by a window: from the middle to 740 / 1080 of the width.
        const auto pixelsAt = [&](float xShare) {
            return engine::Vec2(xShare * static_cast<float>(screen.width),
                                0.15f * static_cast<float>(screen.height));
        };
        // The model is put back to the middle, so that the window's swipe is measured from 0 and
        // not added to the 1 m of the script.
        p.ModelTf()->setLocalPosition({0, 0, 0});
        input().pushScreenFinger(5, pixelsAt(0.5f), true);
        frames(1);
        // The swipe comes in four steps of 50 units, from 590 to 740, turned into shares of the
        // width of 1080 units. On a screen 360 pixels wide one step is 16.67 pixels.
        for (int i = 1; i <= 4; ++i) {
            input().pushScreenFinger(
                5, pixelsAt((540.0f + 50.0f * static_cast<float>(i)) / 1080.0f), true);
            frames(1);
        }
        input().pushScreenFinger(5, pixelsAt(740.0f / 1080.0f), false);
        frames(1);
        EXPECT_NEAR(p.ModelTf()->localPosition().x, 1.0f, 1e-4f) << "a window's swipe";
        scene().destroyImmediate(p.sceneObject());
    }
}

}  // namespace
