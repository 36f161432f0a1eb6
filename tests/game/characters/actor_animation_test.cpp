// The runners' animation: triggers through ActorAnimation, clip events passed up the tree, the
// upper-body swing with its weapon trail, and the animation controller content itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game/characters/actor_fixture.h"

using namespace game;

namespace {

using actor_testing::ActorTest;
using actor_testing::kTriggers;
using actor_testing::TestActor;
using State = Actor::State;
using Upper = Actor::UpperBodyState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ActorAnimation.

TEST_F(ActorTest, TheWrapperTakesTheFirstAnimatorBelowItOnCreation) {
    TestActor& a = addRunner();
    auto* wrapper = a.sceneObject().getComponent<ActorAnimation>();
    // No frame has run yet, so the reference must be set during creation, not in a later update.
    EXPECT_EQ(wrapper->animator.get(), animatorOf(a));
}

// Trigger names mostly follow the method names, but Glide sets "drop".
TEST_F(ActorTest, EachWrapperSetsItsOwnTrigger) {
    const struct {
        void (ActorAnimation::*wrapper)();
        const char* trigger;
    } cases[] = {
        {&ActorAnimation::Run, "run"},       {&ActorAnimation::Idle, "idle"},
        {&ActorAnimation::Jump, "jump"},     {&ActorAnimation::Glide, "drop"},
        {&ActorAnimation::Win, "win"},       {&ActorAnimation::Die, "die"},
        {&ActorAnimation::Attack, "attack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // A new runner for each case keeps one case's trigger and the wrapper's memory of it out
        // of the next. No frame is run, because the animator would consume the trigger before it
        // could be read.
        TestActor& a = addRunner();
        (a.sceneObject().getComponent<ActorAnimation>()->*c.wrapper)();
        EXPECT_THAT(pendingTriggers(a), ElementsAre(c.trigger));
        scene().destroyImmediate(a.sceneObject());
    }
}

TEST_F(ActorTest, ATriggerIsNeverSetTwiceInARowAndTheLastOneIsResetFirst) {
    TestActor& a = addRunner();
    ActorAnimation& wrapper = *a.sceneObject().getComponent<ActorAnimation>();
    engine::Animator& animator = *animatorOf(a);

    wrapper.SetTrigger("run");
    // Clears the trigger behind the wrapper's back. The wrapper goes by the last name it set, not
    // by what is pending in the animator, so the repeated "run" below is dropped.
    animator.resetTrigger("run");  // as if consumed
    wrapper.SetTrigger("run");
    EXPECT_THAT(pendingTriggers(a), IsEmpty()) << "the same name again does nothing";

    wrapper.SetTrigger("jump");
    // Only one trigger may be pending at a time: setting "behit" first resets "jump", which would
    // otherwise stay set and could fire a stale transition later.
    wrapper.SetTrigger("behit");
    EXPECT_THAT(pendingTriggers(a), ElementsAre("behit")) << "the unconsumed jump was reset";
    wrapper.SetTrigger("run");
    EXPECT_THAT(pendingTriggers(a), ElementsAre("run")) << "run may come again after another";
}

// Without a model there is no animator to receive triggers, yet the state changes must still go
// through.
TEST_F(ActorTest, AWrapperWithoutAnAnimatorIsHarmless) {
    TestActor& a = addRunner({.model = false});
    frames(1);
    a.SetState(State::Running);
    a.SetState(State::Win);
    EXPECT_EQ(a.m_state, State::Win);
}

// Events passed up the tree.

/// Records the messages of one name that reach its object.
class MessageLog : public engine::Component {
  public:
    // The log is held by reference and not owned, so the vector must outlive the last message sent
    // to this component.
    MessageLog(std::vector<std::string>& log, std::string label, std::string handles)
        : log_(log), label_(std::move(label)), handles_(std::move(handles)) {}
    // Returns true only for its own name, so several logs can sit on one object and each answers
    // to a different message.
    bool onMessage(std::string_view name, const std::any& arg) override {
        if (name != handles_)
            return false;
        // The cast needs an argument holding exactly a std::string; a const char* in the std::any
        // would throw.
        log_.push_back(label_ + ":" + std::any_cast<std::string>(arg));
        return true;
    }

  private:
    std::vector<std::string>& log_;
    std::string label_;
    std::string handles_;
};

TEST_F(ActorTest, EventsGoUpFromTheModelToTheActor) {
    std::vector<std::string> log;
    TestActor& a = addRunner();
    // runner (actor) / model (a listener, no handler) / bone (the raising listener)
    engine::SceneObject& model = a.node().find("model")->sceneObject();
    engine::SceneObject& bone = scene().createObject("bone", &model.node());
    auto& listener = bone.addComponent<AnimationEventListener>();
    bone.addComponent<MessageLog>(log, "bone", "OnAnimationEventListener");
    a.sceneObject().addComponent<MessageLog>(log, "runner", "OnAnimationEventListener");
    // Lets the new components go through one frame before an event is raised.
    frames(1);

    // The log on the bone returns true, yet the runner still gets the message: handling it does
    // not stop the way up.
    listener.OnAnimationEvent("cutEffectStart");
    EXPECT_TRUE(a.IsCutEffect()) << "the actor two levels up took it";
    EXPECT_THAT(log, ElementsAre("bone:cutEffectStart", "runner:cutEffectStart"))
        << "its own object first, then each ancestor";

    log.clear();
    // The listener sends under whatever name this field holds at the time. After the change,
    // neither log for the old name answers, and the actor's cut flag stays on.
    listener.animationListenerMethodName = "OnOtherEvent";
    a.sceneObject().addComponent<MessageLog>(log, "other", "OnOtherEvent");
    listener.OnAnimationEvent("cutEffectEnd");
    EXPECT_THAT(log, ElementsAre("other:cutEffectEnd"));
    EXPECT_TRUE(a.IsCutEffect()) << "the actor has no operation of that name";
}

TEST_F(ActorTest, OnlyTheSwingEventsAreHandled) {
    TestActor& a = addRunner();
    frames(1);
    a.OnAnimationEventListener("cutEffectStart");
    EXPECT_TRUE(a.IsCutEffect());
    for (const char* other : {"CutEffectEnd", "cutEffect", "behitEnd", ""})
        a.OnAnimationEventListener(other);
    EXPECT_TRUE(a.IsCutEffect()) << "names are compared exactly";
    a.OnAnimationEventListener("cutEffectEnd");
    EXPECT_FALSE(a.IsCutEffect());
}

// The upper-body swing.

class UpperBodyTest : public ActorTest {
  protected:
    // Leaves a runner with a trail that has lived through one frame, so the tests start from a
    // settled actor. The pointers refer to objects in the scene and own nothing.
    UpperBodyTest() {
        actor = &addRunner({.trail = true});
        trailObject = &actor->node().find("model/Trail")->sceneObject();
        trail = trailObject->getComponent<engine::TrailRenderer>();
        frames(1);
    }
    // Layer 1 carries the upper body; layer 0 plays the whole-body states.
    bool layer1IsIn(std::string_view state) const {
        return animatorOf(*actor)->isInState(state, 1);
    }

    TestActor* actor = nullptr;
    engine::SceneObject* trailObject = nullptr;
    engine::TrailRenderer* trail = nullptr;
};

TEST_F(UpperBodyTest, TheSwingPlaysOnLayerOneWithAFreshTrail) {
    // Gives the trail time to collect points. Without them, the check for an empty trail after the
    // attack would prove nothing.
    frames(5);
    ASSERT_FALSE(trail->points().empty());
    actor->SetUpperBodyState(Upper::Idle);
    EXPECT_FALSE(trailObject->activeSelf());

    // No frame runs between this call and the checks, so the state, the layer and the trail must
    // all change within the call.
    actor->Attack();
    EXPECT_EQ(actor->GetUpperBodyState(), Upper::Attack);
    EXPECT_TRUE(actor->IsAttack());
    EXPECT_TRUE(layer1IsIn("attack"));
    EXPECT_TRUE(trailObject->activeSelf());
    EXPECT_THAT(trail->points(), IsEmpty()) << "the trail starts empty";

    // Sets the flag by hand, as a swing broken off between its cut events would leave it, to show
    // that going idle clears it.
    actor->SetIsCutEffect(true);
    actor->SetUpperBodyState(Upper::Idle);
    EXPECT_FALSE(actor->IsAttack());
    EXPECT_TRUE(layer1IsIn("idle"));
    EXPECT_FALSE(actor->IsCutEffect());
    EXPECT_FALSE(trailObject->activeSelf());
}

TEST_F(UpperBodyTest, TheAttackClipDrivesTheCutAndEndsTheSwingOnTheNextFrame) {
    actor->SetUpperBodyState(Upper::Attack);
    // The clip: cutEffectStart at 0.1 s, cutEffectEnd at 0.35 s, cutFinish at 0.5 s.
    std::vector<bool> cutting;
    // At 60 frames a second, entry i is read after (i + 1) / 60 s: entry 4 at 5/60 = 0.083 s,
    // before the cut starts, and entry 22 at 23/60 = 0.383 s, after it ends. The checked entries
    // keep clear of the event times by at least a frame, so rounding cannot tip them over.
    for (int frame = 0; frame < 25; ++frame) {
        frames(1);
        cutting.push_back(actor->IsCutEffect());
    }
    EXPECT_FALSE(cutting[4]);   // 0.083 s
    EXPECT_TRUE(cutting[7]);    // 0.133 s
    EXPECT_TRUE(cutting[19]);   // 0.333 s
    EXPECT_FALSE(cutting[22]);  // 0.383 s

    int framesToIdle = 0;
    // The limit of 30 turns a swing that never ends into a failed check instead of an endless
    // loop.
    while (actor->IsAttack() && framesToIdle < 30) {
        frames(1);
        ++framesToIdle;
    }
    EXPECT_FALSE(actor->IsAttack());
    EXPECT_TRUE(layer1IsIn("idle"));
    EXPECT_FALSE(trailObject->activeSelf());
    // 25 frames have passed and 0.5 s is frame 30, so cutFinish is due after 5 more and the swing
    // ends one frame later, at 6. The upper bound leaves room for time steps that add up to
    // slightly less than 0.5 s.
    EXPECT_GE(framesToIdle, 6) << "not before cutFinish at 0.5 s";
    EXPECT_LE(framesToIdle, 8) << "the frame after it";
}

// The event only schedules the end of the swing; the change to Idle comes with the next frame, so
// the state does not change while the event is still being handled.
TEST_F(UpperBodyTest, CutFinishWaitsOneFrame) {
    actor->SetUpperBodyState(Upper::Attack);
    actor->OnAnimationEventListener("cutFinish");
    EXPECT_TRUE(actor->IsAttack()) << "not inside the event";
    frames(1);
    EXPECT_FALSE(actor->IsAttack());
}

TEST_F(UpperBodyTest, DeadRunnersNeitherStartNorEndASwing) {
    actor->SetUpperBodyState(Upper::Attack);
    actor->SetState(State::Dead);
    actor->OnAnimationEventListener("cutFinish");
    // One frame more than the wait after cutFinish, so a delayed end would have shown by now.
    frames(2);
    EXPECT_TRUE(actor->IsAttack()) << "cutFinish while dead leaves the upper body in Attack";

    // The first runner is still in Attack, so the refusal to start a swing needs one that has
    // never attacked.
    TestActor& other = addRunner({.trail = true});
    frames(1);
    other.SetState(State::Dead);
    other.Attack();
    EXPECT_FALSE(other.IsAttack());
}

// The upper-body state belongs to the actor; the animator and the trail only follow it, so both
// may be absent.
TEST_F(ActorTest, ASwingWithoutTrailOrAnimatorStillChangesTheUpperBody) {
    TestActor& a = addRunner({.model = false});
    frames(1);
    a.Attack();
    EXPECT_TRUE(a.IsAttack());
    a.SetUpperBodyState(Upper::Idle);
    EXPECT_FALSE(a.IsAttack());
}

// The animation controller content.

class RunnerControllerTest : public ActorTest {
  protected:
    // Puts the controller on a bare animator with no actor above it. Events are only recorded and
    // nothing reacts to them, so the tests see the controller's own behaviour.
    RunnerControllerTest() {
        engine::SceneObject& o = scene().createObject("model");
        animator = &o.addComponent<engine::Animator>();
        animator->setController(runnerController());
        o.addComponent<engine::AnimationEventListener>().handler = [this](const std::string& e) {
            events.push_back(e);
        };
        frames(1);
    }
    engine::Animator* animator = nullptr;
    std::vector<std::string> events;
};

TEST_F(RunnerControllerTest, EveryTriggerLeadsToItsStateFromAnyState) {
    // The same list serves as state names and trigger names. Each pair is tried, including a state
    // to itself, where the trigger must still be consumed and not left pending.
    for (const std::string& from : kTriggers) {
        for (const std::string& to : kTriggers) {
            SCOPED_TRACE(from + " -> " + to);
            // Enters the starting state directly, so it does not depend on the transitions being
            // tested.
            animator->play(from);
            animator->setTrigger(to);
            frames(1);
            EXPECT_TRUE(animator->isInState(to));
            EXPECT_FALSE(animator->getTrigger(to)) << "consumed";
        }
    }
}

TEST_F(RunnerControllerTest, OffersTheFloatsAndTheUpperBodyLayer) {
    for (const char* name : {"Blend", "winType"}) {
        EXPECT_TRUE(animator->hasParameter(name)) << name;
        EXPECT_EQ(animator->getFloat(name), 0.0f) << name;
    }
    // Stops the test here if the layer is absent, since the lines below address layer 1.
    ASSERT_GE(animator->layerCount(), 2);
    EXPECT_TRUE(animator->isInState("idle", 1)) << "the upper body starts idle";
    EXPECT_TRUE(animator->play("attack", 1));
    EXPECT_TRUE(animator->play("idle", 1));
}

TEST_F(RunnerControllerTest, TheSwingAndTheHitRaiseTheirEvents) {
    const struct {
        const char* state;
        int layer;
        std::vector<std::string> events;
    } cases[] = {
        {"attack", 1, {"cutEffectStart", "cutEffectEnd", "cutFinish"}},
        {"behit", 0, {"behitEnd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Drops whatever was raised before this case, so the comparison sees only the clip being
        // played.
        events.clear();
        animator->play(c.state, c.layer);
        // Well past cutFinish at 0.5 s, so an event raised a second time would show up in the
        // list.
        run(1.5f);
        EXPECT_EQ(events, c.events) << "each once, in clip order";
        // Leaves the clip, so this layer raises nothing more while the next case runs on another
        // one.
        animator->play("idle", c.layer);
    }
}

}  // namespace
