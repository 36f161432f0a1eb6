/*
 * Checks what happens to tweens that are steered from outside while they run: killed, completed,
 * paused and resumed through a handle, by target, or all at once. The tests start tweens, advance
 * time by hand with step(seconds, count), then compare the written value, the number of writes and
 * the completion count. A kill must leave the value where it is and stay silent, while a complete
 * must land on the end and report once.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tween_fixture.h"

namespace engine::testing {
namespace {

class ControlTest : public TweenTest {
  protected:
    // The base fixture is constructed first, so obj already exists when this initialiser adds the
    // component.
    Holder& h = obj.addComponent<Holder>();
    int completions = 0;

    // Linear easing makes values in between easy to predict: 10 over 1 s stands at 5 after 0.5 s.
    TweenHandle counted(float end, float duration) {
        return tweenValue(h, end, duration).setEase(Ease::Linear).onComplete([this] {
            ++completions;
        });
    }
};

TEST_F(ControlTest, KillStopsWhereItIsWithoutTheCallback) {
    TweenHandle t = counted(10, 1);
    step(0.5f);
    t.kill();
    const int writes = h.writes;
    step(1, 2);
    EXPECT_FLOAT_EQ(h.value, 5);
    EXPECT_EQ(h.writes, writes);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.isActive());
    t.kill();
    t.complete();
    EXPECT_EQ(completions, 0) << "a dead tween ignores further calls";
}

TEST_F(ControlTest, CompleteJumpsToTheEndAndFiresTheCallbackOnce) {
    struct Row {
        const char* name;
        int stepsBefore;
        float delay;
        float expected;
    };
    // The rows stop at 0.5 s of a 1 s tween, at no time at all, and 0.25 s into a 5 s delay; the
    // jump must reach 10 from each of them.
    for (const Row& row : {Row{"halfway", 2, 0, 10}, Row{"never advanced", 0, 0, 10},
                           Row{"still in its delay", 1, 5, 10}}) {
        SCOPED_TRACE(row.name);
        // The holder and the counter are shared by the rows, so both go back to zero first.
        h.value = 0;
        completions = 0;
        TweenHandle t = counted(10, 1).setDelay(row.delay);
        step(0.25f, row.stepsBefore);
        t.complete();
        EXPECT_EQ(h.value, row.expected);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.isActive());
        step(1, 2);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(ControlTest, CompletingAFromTweenLandsOnTheValueItHad) {
    h.value = 3;
    // from() swaps the ends and writes at once: the value jumps to 10 and the 3 it had becomes the
    // end.
    TweenHandle t = tweenValue(h, 10, 1).from();
    EXPECT_EQ(h.value, 10);
    t.complete();
    EXPECT_EQ(h.value, 3);
}

TEST_F(ControlTest, CompletingARelativeTweenBeforeItStartsStillAddsToTheStart) {
    h.value = 4;
    // No step has run, so complete() itself has to work from the current value: 4 + 2 = 6.
    tweenValue(h, 2, 1).setRelative().complete();
    EXPECT_EQ(h.value, 6);
}

TEST_F(ControlTest, AnEmptyHandleIgnoresEverything) {
    TweenHandle t;
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(t.isPlaying());
    t.setEase(Ease::Linear).setDelay(1).setLoops(-1).setSnapping().setRelative().from(1.0f);
    t.onComplete([this] { ++completions; }).onUpdate([this] { ++completions; });
    t.kill();
    t.complete();
    t.pause();
    t.play();
    SequenceHandle s;
    // The appended tween is real, yet completing an empty sequence must not complete it or run its
    // callback.
    s.append(counted(1, 1)).appendInterval(1).appendCallback([] {}).setLoops(2);
    s.complete();
    EXPECT_EQ(completions, 0);
}

TEST_F(ControlTest, PauseHoldsTheTweenAndPlayResumesFromThere) {
    TweenHandle t = counted(10, 1);
    step(0.25f);
    t.pause();
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(t.isPlaying());
    // Eight quarter steps are 2 s, longer than the whole tween, so time that leaked through the
    // pause would show.
    step(0.25f, 8);
    EXPECT_FLOAT_EQ(h.value, 2.5f);
    t.play();
    EXPECT_TRUE(t.isPlaying());
    step(0.25f);
    EXPECT_FLOAT_EQ(h.value, 5);
    step(0.25f, 2);
    EXPECT_EQ(completions, 1);
}

TEST_F(ControlTest, HandlesAreCheapCopiesOfTheSameTween) {
    TweenHandle a = counted(10, 1);
    TweenHandle b = a;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == counted(1, 1));
    b.kill();
    EXPECT_FALSE(a.isActive());
}

TEST_F(ControlTest, KillTweensOfKillsOnlyThatTargetsTweensAndCountsThem) {
    SceneObject& other = e.scene().createObject("other");
    TweenHandle mine = tweens.localMoveX(node, 5, 1).onComplete([this] { ++completions; });
    TweenHandle mineToo = tweens.scale(node, 2.0f, 1);
    TweenHandle theirs = tweens.localMoveX(other.node(), 5, 1);
    SequenceHandle s =
        tweens.sequence().append(tweens.localMoveY(node, 1, 1)).append(counted(1, 1));
    step(0.25f);
    EXPECT_EQ(tweens.killTweensOf(node), 3) << "two of its own and one step of the sequence";
    EXPECT_FALSE(mine.isActive());
    EXPECT_FALSE(mineToo.isActive());
    EXPECT_TRUE(theirs.isActive());
    EXPECT_TRUE(s.isActive()) << "the sequence plays on with its other step";
    EXPECT_EQ(tweens.killTweensOf(node), 0);
    // The sequence still running was made without a target, and an empty reference must not match
    // it.
    EXPECT_EQ(tweens.killTweensOf(Ref<Object>()), 0);
    step(1, 3);
    EXPECT_EQ(completions, 1) << "only the surviving step's callback";
}

TEST_F(ControlTest, KillTweensOfASceneObjectTakesItsNodeAndComponentsToo) {
    tweens.localMoveX(node, 5, 1);
    counted(1, 1);
    SequenceHandle owned = tweens.sequence(obj).appendInterval(1);
    SceneObject& other = e.scene().createObject("other");
    TweenHandle theirs = tweens.localMoveX(other.node(), 5, 1);
    // The three are the node's tween, the holder component's tween and the sequence owned by the
    // object.
    EXPECT_EQ(tweens.killTweensOf(obj), 3);
    EXPECT_FALSE(owned.isActive());
    EXPECT_TRUE(theirs.isActive());
    EXPECT_EQ(tweens.activeCount(), 1);
}

TEST_F(ControlTest, KillAllCountsWhatWasStillRunning) {
    counted(1, 1);
    counted(1, 0.25f);
    tweens.sequence().append(counted(1, 1));
    step(0.25f);
    // The 0.25 s tween has already finished, and the sequence counts once without its step being
    // added, which leaves 2.
    EXPECT_EQ(tweens.killAll(), 2);
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace engine::testing
