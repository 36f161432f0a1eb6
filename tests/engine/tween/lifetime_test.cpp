/*
 * Checks that tweens end cleanly when their targets, owners or scene go away, and that callbacks
 * may kill, complete or start tweens while the manager is moving them. Writes and completions are
 * collected in records outside the scene, so they can be counted after a target is gone. Some
 * tests advance the tweens directly with step(), while those that need deferred destruction,
 * update hooks or frame timing run whole engine frames with tick(). The last group fixes how a
 * frame's time reaches the tweens.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tween_fixture.h"

using ::testing::ElementsAre;

namespace engine::testing {
namespace {

// Sixty of these make one second, so the loops of 120 frames below cover 2 s.
constexpr float kFrame = 1.0f / 60.0f;

/// Runs an action in its update hook (frame step 5, before the tweens move).
class OnUpdate : public Component {
  public:
    std::function<void()> action;
    void update() override {
        // The action is copied before it runs because it may replace itself: one test sets action
        // to nullptr from inside it, which would otherwise destroy the closure while it is
        // executing.
        if (auto run = action)
            run();
    }
};

/// What a tween wrote, kept outside the scene so it can be read after the target is gone.
struct Record {
    // Serves both as the start, read through the getter, and as the output of the setter.
    float value = 0;
    int writes = 0;
    int completions = 0;
};

class LifetimeTest : public TweenTest {
  protected:
    Holder& h = obj.addComponent<Holder>();

    /// A tween on `target` whose writes and completion land in `r`.
    TweenHandle recorded(Ref<Object> target, Record& r, float end, float duration) {
        // The lambdas hold r by reference, so the record must outlive the last call the tween
        // makes. Neither getter nor setter touches the target, so a write after the target's death
        // shows up as a higher count instead of a crash.
        return tweens
            .to<float>(
                target, [&r] { return r.value; },
                [&r](const float& v) {
                    r.value = v;
                    ++r.writes;
                },
                end, duration)
            .setEase(Ease::Linear)
            .onComplete([&r] { ++r.completions; });
    }
};

// Death with the target ---------------------------------------------------------------------

TEST_F(LifetimeTest, DestroyingTheTargetMidTweenStopsItWithoutAWriteOrCallback) {
    struct Row {
        const char* name;
        std::function<Ref<Object>(SceneObject&)> target;
    };
    // The same tween is tied to the object itself, to its node and to a component on it;
    // destroying the object must end all three.
    const std::vector<Row> rows = {
        {"scene object", [](SceneObject& o) { return Ref<Object>(o); }},
        {"node", [](SceneObject& o) { return Ref<Object>(o.node()); }},
        {"component", [](SceneObject& o) { return Ref<Object>(o.addComponent<Holder>()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneObject& doomed = e.scene().createObject("doomed");
        Record r;
        TweenHandle t = recorded(row.target(doomed), r, 60, 1);
        e.tick(kFrame);
        e.scene().destroy(doomed);
        EXPECT_TRUE(t.isActive()) << "destroy() waits for the end of the frame";
        e.tick(kFrame);  // still moves this frame, then the object is torn down
        // Taken after the frame that tears the object down, since the tween may still write during
        // that frame. From here on the count must not change.
        const int writes = r.writes;
        EXPECT_FALSE(t.isActive());
        for (int i = 0; i < 120; ++i)
            e.tick(kFrame);
        EXPECT_EQ(r.writes, writes);
        EXPECT_EQ(r.completions, 0);
    }
}

TEST_F(LifetimeTest, NodeTweensOfADestroyedObjectNeverTouchItAgain) {
    // Every kind of node tween on an object that goes away; run under the sanitizers this
    // catches any write through a stale node.
    SceneObject& doomed = e.scene().createObject("doomed");
    Node& n = doomed.node();
    int completions = 0;
    const auto count = [&] { ++completions; };
    tweens.move(n, {1, 2, 3}, 1).onComplete(count);
    tweens.localMoveY(n, 4, 1).onComplete(count);
    tweens.localRotate(n, {0, 90, 0}, 1).onComplete(count);
    // An endless tween never finishes by itself, so the final active count of 0 proves that it was
    // killed.
    tweens.localRotateAdd(n, 360, kUp, 1).setLoops(-1).onComplete(count);
    tweens.scale(n, 2.0f, 1).from(0.0f).onComplete(count);
    tweens.movePath(n, {{0, 0, 5}, {5, 0, 5}}, 1).onComplete(count);
    // The sequence has no owner. It loses its only moving step but must still reach its callback.
    tweens.sequence().append(tweens.moveX(n, 3, 1)).appendCallback(count);
    e.tick(kFrame);
    e.scene().destroy(doomed);
    for (int i = 0; i < 120; ++i)
        e.tick(kFrame);
    EXPECT_EQ(completions, 1) << "only the sequence's own callback, which has no target";
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(LifetimeTest, ATweenKilledByAnEarlierTweensCallbackInTheSamePassNeverWrites) {
    Ref<SceneObject> doomed(e.scene().createObject("doomed"));
    Record first, second;
    // The callback runs again on the later step, so the reference is tested first; it turns empty
    // once the object is destroyed.
    recorded(h, first, 1, 1).onUpdate([&] {
        if (doomed)
            e.scene().destroyImmediate(*doomed);
    });
    // Created after the first tween and therefore later in the pass: its target dies after the
    // pass has begun but before its own turn.
    recorded(doomed, second, 1, 1);
    step(0.25f);
    EXPECT_EQ(first.writes, 1);
    EXPECT_EQ(second.writes, 0);
    step(1);
    EXPECT_EQ(second.completions, 0);
    EXPECT_EQ(first.completions, 1);
}

TEST_F(LifetimeTest, ATweenThatDestroysItsOwnTargetOnItsLastWriteGetsNoCompletion) {
    for (bool inSequence : {false, true}) {
        SCOPED_TRACE(inSequence ? "as a sequence step" : "on its own");
        Ref<SceneObject> doomed(e.scene().createObject("doomed"));
        Record r;
        // The duration equals one step, so the single write is also the last one. The target is
        // then destroyed between that write and the point where completion would be reported.
        TweenHandle t = recorded(doomed, r, 1, 0.25f).onUpdate([&] {
            if (doomed)
                e.scene().destroyImmediate(*doomed);
        });
        // Only the second round logs anything, which is why one "after" is expected at the end.
        if (inSequence)
            tweens.sequence().append(t).appendCallback(note("after"));
        step(0.25f);
        EXPECT_EQ(r.writes, 1);
        EXPECT_EQ(r.completions, 0);
    }
    EXPECT_THAT(log, ElementsAre("after")) << "the sequence itself plays on";
}

TEST_F(LifetimeTest, AnOwnedSequenceDiesWithItsOwnerAndAStepDiesAloneWithItsTarget) {
    SceneObject& owner = e.scene().createObject("owner");
    SceneObject& stepTarget = e.scene().createObject("step");
    Record owned, stepped, survivor;
    // The step's target h stays alive here, so only the owner's death can stop this sequence. The
    // step's completion and the callback raise the same counter, and 0 rules out both.
    tweens.sequence(owner).append(recorded(h, owned, 1, 1)).appendCallback([&] {
        ++owned.completions;
    });
    tweens.sequence()
        .append(recorded(stepTarget, stepped, 1, 1))
        .append(recorded(h, survivor, 1, 1))
        .appendCallback(note("survived"));
    e.tick(kFrame);
    e.scene().destroy(owner);
    e.scene().destroy(stepTarget);
    // The second sequence has two steps of 1 s each, and 150 frames give it 2.5 s to get through
    // them.
    for (int i = 0; i < 150; ++i)
        e.tick(kFrame);
    EXPECT_EQ(owned.completions, 0);
    EXPECT_EQ(stepped.completions, 0);
    EXPECT_EQ(survivor.completions, 1);
    EXPECT_EQ(survivor.value, 1);
    EXPECT_THAT(log, ElementsAre("survived"));
}

TEST_F(LifetimeTest, AnEmptyTargetMakesATweenThatIsAlreadyDead) {
    Record r;
    TweenHandle t = recorded(Ref<Object>(), r, 1, 1);
    EXPECT_FALSE(t.isActive());
    // On a live tween from() and complete() would each write at once; here the write count must
    // stay 0.
    t.from(5.0f);
    t.complete();
    step(2);
    EXPECT_EQ(r.writes, 0);
    EXPECT_EQ(r.completions, 0);
}

TEST_F(LifetimeTest, ASceneLoadKillsEveryTweenLeftIncludingOnesWithoutATarget) {
    // The loader builds nothing, so a tween still active afterwards could only come from the old
    // scene.
    e.setSceneLoader([](Scene&, const std::string&) {});
    tweens.sequence().appendInterval(1).appendCallback(note("old scene"));
    e.loadSceneNow("next");
    for (int i = 0; i < 120; ++i)
        e.tick(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.activeCount(), 0);
}

// Callbacks that reach into the tweens while they move ----------------------------------------

TEST_F(LifetimeTest, ATweenStartedInsideACallbackWaitsForTheNextAdvance) {
    Record first, later;
    // The new tween is added while the pass is running. Had it moved in that pass too, it would
    // stand at 2 instead of 1 after the second step.
    recorded(h, first, 0, 0.25f).onComplete([&] { recorded(h, later, 4, 1); });
    step(0.25f);
    EXPECT_EQ(later.writes, 0);
    step(0.25f);
    EXPECT_FLOAT_EQ(later.value, 1);
}

TEST_F(LifetimeTest, CallbacksMayKillOrCompleteOtherTweensEitherSideOfThemInTheList) {
    Record before, killer, after, completedEarly;
    TweenHandle victimBefore = recorded(h, before, 1, 1);
    // Declared ahead of the callback that captures them by reference and assigned further down, so
    // that both tweens sit after the killer in the list.
    TweenHandle victimAfter;
    TweenHandle finishing;
    recorded(h, killer, 1, 1).onUpdate([&] {
        victimBefore.kill();
        victimAfter.kill();
        finishing.complete();
    });
    victimAfter = recorded(h, after, 1, 1);
    finishing = recorded(h, completedEarly, 7, 1);
    step(0.25f);
    EXPECT_EQ(before.writes, 1) << "moved before the callback ran";
    EXPECT_EQ(after.writes, 0);
    EXPECT_EQ(completedEarly.value, 7);
    EXPECT_EQ(completedEarly.completions, 1);
    step(1);
    EXPECT_EQ(before.writes, 1);
    EXPECT_EQ(before.completions + after.completions, 0);
    EXPECT_EQ(completedEarly.completions, 1);
    EXPECT_EQ(killer.completions, 1);
}

TEST_F(LifetimeTest, ATweenMayKillOrCompleteItselfFromItsOwnCallbacks) {
    Record killed, completed, completedTwice;
    TweenHandle a = recorded(h, killed, 10, 1);
    a.onUpdate([&] { a.kill(); });
    TweenHandle b = recorded(h, completed, 10, 1);
    b.onUpdate([&] { b.complete(); });
    TweenHandle c = recorded(h, completedTwice, 10, 0.25f);
    // This callback must take the place of the one set by recorded(), and completing from inside
    // it must not run it again; either failure would push the count past 1.
    c.onComplete([&] {
        ++completedTwice.completions;
        c.complete();
        c.kill();
    });
    step(0.25f);
    EXPECT_FLOAT_EQ(killed.value, 2.5f);
    EXPECT_EQ(killed.completions, 0);
    EXPECT_EQ(completed.value, 10);
    EXPECT_EQ(completed.completions, 1);
    EXPECT_EQ(completedTwice.completions, 1);
    step(1);
    EXPECT_FLOAT_EQ(killed.value, 2.5f);
    EXPECT_EQ(completed.completions, 1);
}

TEST_F(LifetimeTest, ASequenceCallbackMayKillOrCompleteItsOwnSequence) {
    Record rest;
    SequenceHandle killedSeq = tweens.sequence();
    // The callback stands at time zero, so the first step kills the sequence before the step
    // behind it can write.
    killedSeq.appendCallback([&] { killedSeq.kill(); })
        .append(recorded(h, rest, 1, 1))
        .onComplete(note("killed sequence completed"));
    SequenceHandle completedSeq = tweens.sequence();
    completedSeq.append(tweens.localMoveX(node, 2, 0.5f))
        .appendCallback([&] { completedSeq.complete(); })
        .append(tweens.localMoveY(node, 3, 1).onComplete(note("last step")))
        .onComplete(note("completed"));
    step(0.5f);
    EXPECT_EQ(rest.writes, 0);
    EXPECT_EQ(node.localPosition(), Vec3(2, 3, 0));
    EXPECT_THAT(log, ElementsAre("last step", "completed"));
    step(1, 2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(LifetimeTest, CallbacksMayKillEverythingMidPass) {
    Record a, b;
    // The killing tween is itself a tween of h, so it removes itself along with the one waiting
    // behind it.
    recorded(h, a, 1, 1).onUpdate([&] { tweens.killTweensOf(h); });
    recorded(h, b, 1, 1);
    step(0.25f);
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(tweens.activeCount(), 0);
}

// The frame loop ----------------------------------------------------------------------------

TEST_F(LifetimeTest, OneFrameMovesATweenByThatFramesTimeOnce) {
    Record r;
    recorded(h, r, 60, 1);
    EXPECT_EQ(&TweenManager::of(e), &tweens) << "one manager, so one advance a frame";
    // Moving 60 units in 60 frames makes the value equal the frame count. 1/60 has no exact float
    // form, so frame 59 is compared with a tolerance, while the end at frame 60 must be exact.
    for (int i = 0; i < 59; ++i)
        e.tick(kFrame);
    EXPECT_NEAR(r.value, 59, 1e-3f);
    EXPECT_EQ(r.completions, 0);
    e.tick(kFrame);
    EXPECT_EQ(r.value, 60);
    EXPECT_EQ(r.completions, 1);
}

TEST_F(LifetimeTest, ATweenMadeInUpdateMovesInThatSameFrame) {
    Record r;
    auto& spawner = obj.addComponent<OnUpdate>();
    spawner.action = [&] {
        recorded(h, r, 1, 4 * kFrame);
        // Clearing the action limits it to one tween; without this each further frame would start
        // another on the same record.
        spawner.action = nullptr;
    };
    e.tick(kFrame);
    // One of four frames has passed, 1/4 = 0.25: the tween moved in the very frame whose update
    // created it.
    EXPECT_FLOAT_EQ(r.value, 0.25f);
    for (int i = 0; i < 3; ++i)
        e.tick(kFrame);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(r.completions, 1);
}

TEST_F(LifetimeTest, TheTweenClockIsTheCappedFrameTime) {
    Record r;
    recorded(h, r, 1, 1);
    // Uncapped, 10 s would finish this 1 s tween and leave the value at 1.
    e.tick(10);  // a long hitch advances by at most a third of a second
    EXPECT_NEAR(r.value, 1.0f / 3.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
