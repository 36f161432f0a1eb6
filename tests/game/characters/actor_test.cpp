// The actor's states and their entry actions, hit points, the death sequence, the name label and
// visibility, and the other runners' names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/characters/actor_fixture.h"

using namespace game;

namespace {

using actor_testing::ActorTest;
using actor_testing::RunnerParts;
using actor_testing::TestActor;
using actor_testing::TestNpc;
using engine::Vec3;
using State = Actor::State;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture writes hpMax after adding the component, and this works because start-up waits for
// the next frame. It therefore reads 3, fills the hit points from it and enters Idle.
TEST_F(ActorTest, StartUpEntersIdleWithFullHitPoints) {
    addGround();
    TestActor& a = addRunner({.mover = true, .hpMax = 3});
    EXPECT_EQ(a.m_state, State::None) << "nothing happens on creation";
    frames(1);
    EXPECT_EQ(a.m_state, State::Idle);
    EXPECT_EQ(a.HP(), 3);
    EXPECT_EQ(animatorOf(a)->currentStateName(), "idle");
    ASSERT_TRUE(a.controller);
    EXPECT_TRUE(a.controller->isGrounded()) << "settled on the ground by the start-up";
}

// Each case starts from a settled state and reads the animator's triggers straight after SetState,
// before a frame can consume them.
TEST_F(ActorTest, EachStateSetsItsOwnTriggerOnEntry) {
    const struct {
        State from;
        State to;
        std::vector<std::string> triggers;
    } cases[] = {
        {State::Idle, State::Running, {"run"}},   {State::Running, State::Idle, {"idle"}},
        {State::Idle, State::JumpUp, {"jump"}},   {State::Idle, State::Win, {"win"}},
        {State::Idle, State::Attack, {"attack"}}, {State::Idle, State::Dead, {"die"}},
        {State::Idle, State::Behit, {}},          {State::Idle, State::Boarding, {}},
        {State::Idle, State::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        TestActor& a = addRunner();
        frames(1);
        // Runners are already Idle after their first frame, so this changes something only for the
        // case that starts from Running.
        a.SetState(c.from);
        frames(1);  // the animator consumes the trigger of the way in
        ASSERT_THAT(pendingTriggers(a), IsEmpty());
        a.SetState(c.to);
        EXPECT_EQ(a.m_state, c.to);
        // The whole list is compared, so an extra trigger fails as well as a missing one. Behit,
        // Boarding and None must change the state without setting any.
        EXPECT_EQ(pendingTriggers(a), c.triggers);
        scene().destroyImmediate(a.sceneObject());
    }
}

TEST_F(ActorTest, GlidingIsRefusedAndLeavesTheStateAsItWas) {
    for (State from : {State::Idle, State::Running, State::Win}) {
        SCOPED_TRACE(static_cast<int>(from));
        TestActor& a = addRunner();
        frames(1);
        a.SetState(from);
        frames(1);
        // No frame runs between the request and the checks, so a brief change to Gliding could not
        // be hidden by a later step putting the old state back.
        a.SetState(State::Gliding);
        EXPECT_EQ(a.m_state, from);
        EXPECT_THAT(pendingTriggers(a), IsEmpty());
        scene().destroyImmediate(a.sceneObject());
    }
}

TEST_F(ActorTest, ARequestForTheCurrentStateDoesNothing) {
    TestActor& a = addRunner();
    frames(1);
    a.SetState(State::Running);
    frames(1);
    // Another trigger came last, so a second entry into Running would set "run" again.
    a.sceneObject().getComponent<ActorAnimation>()->Jump();
    // The runner is still Running here, since Jump() was called on the animation wrapper and not
    // through SetState. A repeated entry would leave both "run" and "jump" pending.
    a.SetState(State::Running);
    EXPECT_THAT(pendingTriggers(a), ElementsAre("jump"));

    a.SetState(State::Dead);
    // Counted after the first request has started its tweens. The second must add none, or the
    // death effects would run twice on the same renderers.
    const int tweens = engine::TweenManager::of(engine).activeCount();
    a.SetState(State::Dead);
    EXPECT_EQ(engine::TweenManager::of(engine).activeCount(), tweens) << "one death sequence";
}

TEST_F(ActorTest, WithoutItsAnimationWrapperTheStatesStillChange) {
    // Without the ActorAnimation component there is nothing to pass triggers on, so state changes
    // and the death sequence must not depend on it.
    TestActor& a = addRunner({.animation = false});
    frames(1);
    EXPECT_EQ(a.m_state, State::Idle);
    a.SetState(State::Running);
    EXPECT_EQ(a.m_state, State::Running);
    a.SetState(State::Dead);
    run(3.5f);
    EXPECT_FALSE(a.sceneObject().activeSelf()) << "the death sequence runs all the same";
}

TEST_F(ActorTest, WritingHitPointsOfZeroRequestsDead) {
    // Only a value of exactly 0 asks for Dead. With hpMax 2, a write of 5 is stored without being
    // capped, and -1 is stored and leaves the runner Idle.
    const struct {
        int value;
        State state;
    } cases[] = {{5, State::Idle}, {1, State::Idle}, {-1, State::Idle}, {0, State::Dead}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TestActor& a = addRunner({.hpMax = 2});
        frames(1);
        a.SetHP(c.value);
        EXPECT_EQ(a.HP(), c.value);
        EXPECT_EQ(a.m_state, c.state);
        scene().destroyImmediate(a.sceneObject());
    }
}

// The runner and its model each have a renderer; a third one sits on an inactive child.
class DeathTest : public ActorTest {
  protected:
    // The order matters: the hidden child is added and switched off before the first frame, so the
    // start-up that gathers the renderers finds it already inactive. The ground and the mover let
    // the runner settle as it would on the road.
    DeathTest() {
        addGround();
        actor = &addRunner({.mover = true});
        engine::SceneObject& hidden = scene().createObject("Hidden", &actor->node());
        hidden.setActive(false);
        hiddenRenderer = &hidden.addComponent<engine::MeshRenderer>();
        hiddenRenderer->setSharedMaterial(white());
        frames(1);
        // The search passes over the inactive child, which leaves the two renderers the death
        // sequence is expected to change.
        for (engine::MeshRenderer* r :
             actor->sceneObject().getComponentsInChildren<engine::MeshRenderer>())
            shown.push_back(r);
        EXPECT_EQ(shown.size(), 2u);
    }

    // Compares the colour of the material really drawn, so the check holds both before the
    // sequence, on the shared material, and after it has given each renderer its own.
    void expectAll(const engine::Color& c, float eps = 1e-4f) const {
        for (engine::MeshRenderer* r : shown) {
            const engine::Color got = r->drawnMaterial(0)->color();
            EXPECT_NEAR(got.x, c.x, eps);
            EXPECT_NEAR(got.y, c.y, eps);
            EXPECT_NEAR(got.z, c.z, eps);
            EXPECT_NEAR(got.w, c.w, eps);
        }
    }

    TestActor* actor = nullptr;
    engine::MeshRenderer* hiddenRenderer = nullptr;
    std::vector<engine::MeshRenderer*> shown;
};

TEST_F(DeathTest, SwitchesTheMoverOffAndStopsMoving) {
    actor->SetState(State::Dead);
    EXPECT_THAT(pendingTriggers(*actor), ElementsAre("die"));
    EXPECT_FALSE(actor->controller->enabled());
    const Vec3 at = actor->node().position();
    // A dead runner without a mover sinks at upSpeed through its body. With a mover that has been
    // switched off, the position must stay exactly equal, not just close.
    steps(20);
    EXPECT_EQ(actor->node().position(), at) << "a switched-off mover is not moved";
}

// Walks through one death by the clock: still white at 0.75 s, grey by 1.05 s, opaque at 2.7 s,
// partly faded at 2.9 s, still active at 3.2 s and gone by 3.45 s. The times add up, so changing
// one run() shifts every later check.
TEST_F(DeathTest, GreysFadesAndRemovesTheRunnerOnTime) {
    const engine::Color white(1, 1, 1, 1);
    const engine::Color grey = Actor::kDeadGrey;
    actor->SetState(State::Dead);

    run(0.75f);
    expectAll(white);
    run(0.3f);  // 1.05 s
    expectAll(grey);
    for (engine::MeshRenderer* r : shown) {
        // Runners share one material, so tinting it directly would grey every other object that
        // uses it.
        EXPECT_TRUE(r->hasOwnMaterial(0)) << "tinted on its own material";
        EXPECT_EQ(r->sharedMaterial()->color(), white) << "the shared material is untouched";
    }

    run(1.65f);  // 2.7 s
    for (engine::MeshRenderer* r : shown) {
        // The "_Mode" float is absent until the fade begins, so its absence shows that the
        // material has not been switched to transparent yet.
        EXPECT_FALSE(r->material()->hasFloat("_Mode")) << "not faded yet";
        EXPECT_EQ(r->shadowCastingMode(), engine::ShadowCastingMode::On);
    }
    run(0.2f);  // 2.9 s
    for (engine::MeshRenderer* r : shown) {
        const engine::Material& m = *r->material();
        EXPECT_EQ(m.getFloat("_Mode"), 3.0f) << "transparent";
        EXPECT_EQ(m.renderQueue(), 3000);
        EXPECT_TRUE(m.isKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
        EXPECT_GT(m.color().w, 0.0f);
        EXPECT_LT(m.color().w, 1.0f);
        EXPECT_EQ(r->shadowCastingMode(), engine::ShadowCastingMode::Off);
    }

    run(0.3f);  // 3.2 s
    EXPECT_TRUE(actor->sceneObject().activeSelf());
    run(0.25f);  // 3.45 s
    EXPECT_FALSE(actor->sceneObject().activeSelf());
    // The materials can still be read once the object is inactive. The fade takes alpha to 0 and
    // leaves the grey as it was.
    expectAll({grey.x, grey.y, grey.z, 0.0f});

    EXPECT_FALSE(hiddenRenderer->hasOwnMaterial(0)) << "inactive at start-up: left alone";
    EXPECT_EQ(hiddenRenderer->shadowCastingMode(), engine::ShadowCastingMode::On);
}

TEST_F(DeathTest, ALaterStateDoesNotStopTheSequence) {
    actor->SetState(State::Dead);
    run(0.5f);
    // Win arrives at 0.5 s, before the greying. The sequence runs on its own tweens, so by 3.5 s
    // in total the runner is still removed.
    actor->SetState(State::Win);
    run(3.0f);
    EXPECT_FALSE(actor->sceneObject().activeSelf());
}

// Start-up fills the hit points from hpMax, and writing 0 requests Dead within that same start-up.
// The runner thus ends its first frame in Dead, with the animator already in "die".
TEST_F(ActorTest, NoHitPointsMeansIdleThenDeadAtStartUp) {
    TestActor& a = addRunner({.hpMax = 0});
    frames(1);
    EXPECT_EQ(a.m_state, State::Dead);
    EXPECT_EQ(animatorOf(a)->currentStateName(), "die");
    run(1.1f);
    auto* r = a.sceneObject().getComponent<engine::MeshRenderer>();
    EXPECT_NEAR(r->material()->color().x, Actor::kDeadGrey.x, 1e-4f)
        << "renderers gathered after the request still turn grey";
    run(2.3f);
    EXPECT_FALSE(a.sceneObject().activeSelf());
}

// Name label and visibility.

TEST_F(ActorTest, TheLabelIsPlacedOverTheHeadEveryPhysicsStep) {
    addHud();
    engine::Text& label = addLabel();
    TestActor& a = addRunner({.position = {1, 0, 10}});
    a.nameText = engine::Ref<engine::Text>(label);
    steps(1);
    // The label goes 6.3 m above the runner's node, projected to the screen: y 0 gives 6.3, and y
    // 1 below gives 7.3. Being outside the runner's hierarchy, it moves only when the physics step
    // places it.
    EXPECT_EQ(label.node().position(), camera->worldToScreenPoint({1, 6.3f, 10}));
    a.node().setPosition({-2, 1, 20});
    steps(1);
    EXPECT_EQ(label.node().position(), camera->worldToScreenPoint({-2, 7.3f, 20}));
}

TEST_F(ActorTest, LabelStepsAreSkippedWithoutALabelOrAHud) {
    engine::Text& label = addLabel("Ada");
    TestActor& a = addRunner();
    a.nameText = engine::Ref<engine::Text>(label);
    // Placing the label needs the controller and its HUD. Without them the step must leave the
    // label at the origin, while GetName still works.
    steps(2);  // no controller, no HUD
    EXPECT_EQ(label.node().position(), Vec3(0.0f));
    EXPECT_EQ(a.GetName(), "Ada");

    // Now the HUD exists but the new runner has no label, which covers the other half of the
    // condition.
    addHud();
    TestActor& unnamed = addRunner();
    steps(2);
    EXPECT_EQ(unnamed.GetName(), "");
}

TEST_F(ActorTest, SetVisibleShowsAndHidesTheRunnerAndItsLabel) {
    engine::Text& label = addLabel();
    TestActor& a = addRunner();
    a.nameText = engine::Ref<engine::Text>(label);
    TestActor& unnamed = addRunner();
    frames(1);
    // Hiding comes first, because both objects start active and showing them would prove nothing
    // on its own.
    for (bool visible : {false, true}) {
        a.SetVisible(visible);
        unnamed.SetVisible(visible);
        EXPECT_EQ(a.sceneObject().activeSelf(), visible);
        EXPECT_EQ(label.sceneObject().activeSelf(), visible) << "the label lives elsewhere";
        EXPECT_EQ(unnamed.sceneObject().activeSelf(), visible);
    }
}

// The other runners.

TEST_F(ActorTest, EachRunnerNamesItsLabelFromTheControllersList) {
    addController();
    // The first draw, 1, gives "Ada" and the second, 0, gives "Abigail". The third value must stay
    // in the queue, since the runner without a label may not use up a draw.
    engine.random().queueInts({1, 0, 0});
    engine::Text& first = addLabel();
    engine::Text& second = addLabel();
    TestNpc& a = addRunner<TestNpc>();
    a.nameText = engine::Ref<engine::Text>(first);
    TestNpc& b = addRunner<TestNpc>();
    b.nameText = engine::Ref<engine::Text>(second);
    TestNpc& unnamed = addRunner<TestNpc>();
    frames(1);
    EXPECT_EQ(first.text(), "Ada");
    EXPECT_EQ(second.text(), "Abigail") << "the second draw is from the names left";
    EXPECT_EQ(a.m_state, State::Idle) << "the actor's own start-up ran too";
    EXPECT_EQ(unnamed.m_state, State::Idle);
    EXPECT_TRUE(engine.random().hasQueuedDraws()) << "no draw for a runner without a label";
}

TEST_F(ActorTest, AHiddenRunnerIsNamedWhenFirstShown) {
    addController();
    engine::Text& label = addLabel();
    TestNpc& n = addRunner<TestNpc>();
    n.nameText = engine::Ref<engine::Text>(label);
    // Hidden before its first frame, the runner does not start up, so it keeps State::None and an
    // empty label through the three frames.
    n.SetVisible(false);
    frames(3);
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(n.m_state, State::None);
    // Queued just before showing the runner, so the draw made at its delayed start-up is the one
    // that picks the name.
    engine.random().queueInts({22});
    n.SetVisible(true);
    frames(1);
    EXPECT_EQ(label.text(), "Olga");
    EXPECT_EQ(n.m_state, State::Idle);
}

TEST_F(ActorTest, ARunnerWithoutAControllerKeepsItsLabel) {
    engine::Text& label = addLabel("as set");
    TestNpc& n = addRunner<TestNpc>();
    n.nameText = engine::Ref<engine::Text>(label);
    // The names come from the controller, so without one the naming is skipped, but the rest of
    // the start-up must still reach Idle.
    frames(1);
    EXPECT_EQ(label.text(), "as set");
    EXPECT_EQ(n.m_state, State::Idle);
}

}  // namespace
