/*
 * Builds timelines out of tweens, intervals and callbacks and checks when each part runs and what
 * value it leaves. Time advances in quarter seconds through one helper, which also keeps the
 * counter that callbacks stamp into the shared log, so a log entry shows both order and moment.
 * Tweens are made first and handed to a sequence before the clock moves, since one that already
 * runs is refused. Later tests cover looping, completing, killing and nesting whole sequences.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tween_fixture.h"

using ::testing::ElementsAre;

namespace engine::testing {
namespace {

// Steps the clock in quarter seconds and stamps each log entry with the quarter it happened in.
class SequenceTest : public TweenTest {
  protected:
    Holder& h = obj.addComponent<Holder>();
    // Number of the quarter-second step in progress, counted from 1 at the first step.
    int quarter = 0;

    // The quarter is read when the callback fires, not when it is made, so one callback can log
    // several different stamps over a looping sequence.
    std::function<void()> mark(std::string label) {
        return [this, label] { log.push_back(label + "@" + std::to_string(quarter)); };
    }
    void quarters(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so callbacks fired inside it see its own number. A callback
            // at time 0 therefore logs 1, as the first advance is what runs it.
            ++quarter;
            step(0.25f);
        }
    }
    // Linear easing keeps the expected x simple: halfway through a move from 0 to 2 it is 1.
    TweenHandle linearX(float end, float duration) {
        return tweens.localMoveX(node, end, duration).setEase(Ease::Linear);
    }
};

TEST_F(SequenceTest, StepsRunInOrderAndEachTakesItsStartWhenReached) {
    h.value = 0;
    // The move takes 0 to 1 s, the interval lasts until 1.5 s and the value tween until 2.5 s,
    // which is quarter 10. At quarter 8 that tween is half done: 6 + (10 - 6) * 0.5 = 8.
    tweens.sequence()
        .appendCallback(mark("begin"))
        .append(linearX(2, 1).onComplete(mark("moved")))
        .appendInterval(0.5f)
        .appendCallback(mark("waited"))
        .append(tweenValue(h, 10, 1).setEase(Ease::Linear).onComplete(mark("valued")))
        .onComplete(mark("done"));
    quarters(2);
    EXPECT_FLOAT_EQ(node.localPosition().x, 1);
    quarters(3);
    h.value = 6;  // before the value step is reached: it starts from here
    quarters(3);
    EXPECT_FLOAT_EQ(h.value, 8);
    quarters(4);
    EXPECT_EQ(node.localPosition().x, 2);
    EXPECT_EQ(h.value, 10);
    EXPECT_THAT(log, ElementsAre("begin@1", "moved@4", "waited@6", "valued@10", "done@10"));
}

TEST_F(SequenceTest, JoinRunsWithThePreviousStepAndInsertAtItsOwnTime) {
    // The joined tween starts with "a" at 0 s and, being shorter, does not move the next append,
    // which still starts at 1 s. The inserted tween runs from 0.25 to 0.5 s and ends in the same
    // quarter as the joined one.
    tweens.sequence()
        .append(linearX(4, 1).onComplete(mark("a")))
        .join(tweenValue(h, 1, 0.5f).onComplete(mark("joined")))
        .append(tweens.localMoveY(node, 1, 0.5f).onComplete(mark("after")))
        .insert(0.25f, tweens.localMoveZ(node, 1, 0.25f).onComplete(mark("inserted")))
        .insertCallback(1.25f, mark("called"));
    quarters(8);
    EXPECT_THAT(log, ElementsAre("joined@2", "inserted@2", "a@4", "called@5", "after@6"));
}

TEST_F(SequenceTest, OneLongAdvanceStillRunsEveryStepInTimelineOrder) {
    tweens.sequence()
        .append(linearX(2, 1).onComplete(note("a")))
        .appendCallback(note("between"))
        .append(tweenValue(h, 3, 1).onComplete(note("b")))
        .insertCallback(0.5f, note("early"))
        .onComplete(note("done"));
    // One step covers the whole 2 s timeline. The callback inserted last sits at 0.5 s and still
    // comes first, so order follows timeline position and not the order of the calls.
    step(10);
    EXPECT_THAT(log, ElementsAre("early", "a", "between", "b", "done"));
    EXPECT_EQ(node.localPosition().x, 2);
    EXPECT_EQ(h.value, 3);
}

TEST_F(SequenceTest, AppendedTweensAreDrivenOnlyByTheSequence) {
    TweenHandle move = linearX(2, 1);
    SequenceHandle s = tweens.sequence().appendInterval(1).append(move);
    quarters(2);
    EXPECT_EQ(node.localPosition().x, 0) << "waits for the interval before it";
    EXPECT_EQ(tweens.activeCount(), 1) << "only the sequence runs on its own";
    // At exactly 1 s the interval is over and the move has only begun, so x is still 0. Two
    // quarters later it is halfway.
    quarters(2);
    EXPECT_EQ(node.localPosition().x, 0);
    quarters(2);
    EXPECT_FLOAT_EQ(node.localPosition().x, 1);
    EXPECT_TRUE(move.isActive());
    move.complete();  // the sequence drives it: no effect
    EXPECT_FLOAT_EQ(node.localPosition().x, 1);
    quarters(2);
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(move.isActive());
}

TEST_F(SequenceTest, RefusesTweensThatAlreadyRunOrBelongElsewhere) {
    TweenHandle running = tweenValue(h, 5, 1).setEase(Ease::Linear);
    step(0.25f);
    TweenHandle owned = linearX(1, 1);
    SequenceHandle first = tweens.sequence().append(owned);
    SequenceHandle second = tweens.sequence();
    // All three are refused: the first belongs to another sequence, the second has already been
    // advanced, and the third is the sequence itself.
    second.append(owned).append(running).append(second);
    SequenceHandle third = tweens.sequence().append(second);
    second.append(third);  // would hold itself
    // The running tween reaches 0.5 s in total, so it stands at 5 * 0.5 = 2.5. A restart at the
    // append would have left it short of that.
    step(0.25f);
    EXPECT_FLOAT_EQ(h.value, 2.5f) << "the running tween still plays on its own";
    EXPECT_FLOAT_EQ(node.localPosition().x, 0.25f) << "driven once, by the first sequence";
}

// The step takes its delay plus its duration, 0.5 + 0.5 = 1 s, and the callback behind it waits
// for both.
TEST_F(SequenceTest, ADelayOnAStepCountsInsideTheSequence) {
    tweens.sequence()
        .append(linearX(1, 0.5f).setDelay(0.5f).onComplete(mark("a")))
        .appendCallback(mark("b"));
    quarters(4);
    EXPECT_THAT(log, ElementsAre("a@4", "b@4"));
}

// Looping without end would keep the callback from being reached, so the step counts as a single
// loop of 0.5 s.
TEST_F(SequenceTest, AnEndlessStepPlaysOnceInsideASequence) {
    tweens.sequence()
        .append(linearX(1, 0.5f).setLoops(-1).onComplete(mark("a")))
        .appendCallback(mark("b"));
    quarters(4);
    EXPECT_THAT(log, ElementsAre("a@2", "b@2"));
}

TEST_F(SequenceTest, RestartLoopsPutEveryStepBackAndReplayCallbacks) {
    int completions = 0;
    // One loop is 2 s, or eight quarters. Both steps keep the starts of the first loop, 0 and 2,
    // so a quarter of the way into the second step x is 2 + (6 - 2) * 0.25 = 3.
    tweens.sequence()
        .append(linearX(2, 1))
        .append(linearX(6, 1))
        .appendCallback(mark("lap"))
        .setLoops(3)
        .onComplete([&] { ++completions; });
    quarters(9);  // 0.25 s into the second loop: back on the first step
    EXPECT_FLOAT_EQ(node.localPosition().x, 0.5f);
    quarters(4);  // 0.25 s into the second step of the second loop
    EXPECT_FLOAT_EQ(node.localPosition().x, 3);
    // Runs well past the end at quarter 24, to show that no fourth lap and no second completion
    // follow.
    quarters(20);
    EXPECT_EQ(node.localPosition().x, 6);
    EXPECT_THAT(log, ElementsAre("lap@8", "lap@16", "lap@24"));
    EXPECT_EQ(completions, 1);
}

// On the way back neither the sequence's callbacks nor the steps' own onComplete fire: "a" is
// absent at quarter 12, where its tween is re-entered from the end.
TEST_F(SequenceTest, YoyoLoopsPlayBackWithoutFiringCallbacksOnTheWayBack) {
    tweens.sequence()
        .appendCallback(mark("start"))
        .append(linearX(2, 1).onComplete(mark("a")))
        .append(tweens.localMoveY(node, 4, 1).setEase(Ease::Linear))
        .appendCallback(mark("end"))
        .setLoops(3, LoopType::Yoyo)
        .onComplete(mark("done"));
    quarters(8);
    EXPECT_EQ(node.localPosition(), Vec3(2, 4, 0));
    quarters(2);  // halfway back through the second step
    EXPECT_FLOAT_EQ(node.localPosition().y, 2);
    EXPECT_FLOAT_EQ(node.localPosition().x, 2);
    quarters(4);  // halfway back through the first
    EXPECT_EQ(node.localPosition().y, 0);
    EXPECT_FLOAT_EQ(node.localPosition().x, 1);
    quarters(2);
    EXPECT_EQ(node.localPosition(), Vec3(0, 0, 0));
    quarters(8);
    EXPECT_EQ(node.localPosition(), Vec3(2, 4, 0));
    // The third loop begins exactly at 4 s, quarter 16.
    EXPECT_THAT(log,
                ElementsAre("start@1", "a@4", "end@8", "start@16", "a@20", "end@24", "done@24"));
}

TEST_F(SequenceTest, EndlessLoopsRunUntilCompletedAtTheEndOfTheCurrentLoop) {
    int laps = 0;
    int completions = 0;
    SequenceHandle s = tweens.sequence()
                           .append(linearX(2, 1))
                           .appendCallback([&] { ++laps; })
                           .setLoops(-1)
                           .onComplete([&] { ++completions; });
    // 50.25 s: fifty whole loops and a quarter of the next, which puts x at 2 * 0.25 = 0.5.
    quarters(4 * 50 + 1);
    EXPECT_EQ(laps, 50);
    EXPECT_TRUE(s.isActive());
    EXPECT_FLOAT_EQ(node.localPosition().x, 0.5f);
    // Plays the current loop to its end, including its callback, so the lap count rises to 51
    // before the sequence completes.
    s.complete();
    EXPECT_EQ(node.localPosition().x, 2);
    EXPECT_EQ(laps, 51);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, KillStopsEverythingWhereItIsWithoutCallbacks) {
    TweenHandle move = linearX(2, 1).onComplete(mark("a"));
    SequenceHandle s =
        tweens.sequence().append(move).appendCallback(mark("cb")).onComplete(mark("done"));
    quarters(2);
    // Killing the sequence also ends the tween it holds, and x stays at 1, where half a second had
    // brought it.
    s.kill();
    quarters(8);
    EXPECT_FLOAT_EQ(node.localPosition().x, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(move.isActive());
}

TEST_F(SequenceTest, CompleteRunsTheRestOfTheStepsAndTheirCallbacksInOrder) {
    TweenHandle later = tweenValue(h, 7, 1).onComplete(mark("b"));
    SequenceHandle s = tweens.sequence()
                           .append(linearX(2, 1).onComplete(mark("a")))
                           .appendCallback(mark("cb"))
                           .append(later)
                           .onComplete(mark("done"));
    quarters(1);
    h.value = 3;
    // The rest of the timeline runs inside this call with the clock standing still, so every entry
    // is stamped with quarter 1.
    s.complete();
    EXPECT_EQ(node.localPosition().x, 2);
    EXPECT_EQ(h.value, 7);
    EXPECT_THAT(log, ElementsAre("a@1", "cb@1", "b@1", "done@1"));
    // Two more seconds must add nothing to the log.
    quarters(8);
    EXPECT_EQ(log.size(), 4u);
}

// The killed tween keeps its place in the timeline. The next step still starts at 1 s and ends at
// quarter 8, not earlier.
TEST_F(SequenceTest, AKilledStepDropsOutAndTheRestPlaysOn) {
    TweenHandle move = linearX(2, 1).onComplete(mark("a"));
    tweens.sequence().append(move).append(tweenValue(h, 1, 1).onComplete(mark("b")));
    quarters(2);
    move.kill();
    quarters(6);
    EXPECT_FLOAT_EQ(node.localPosition().x, 1);
    EXPECT_THAT(log, ElementsAre("b@8"));
}

TEST_F(SequenceTest, SequencesNestAndRestartTogether) {
    // The inner sequence lasts 0.5 s and the outer loop 1 s. At quarter 5 the second loop is 0.25
    // s old, so x has gone from 3 back to half of the inner move.
    SequenceHandle inner = tweens.sequence().append(linearX(1, 0.5f)).appendCallback(mark("in"));
    tweens.sequence()
        .append(inner)
        .append(linearX(3, 0.5f))
        .appendCallback(mark("out"))
        .setLoops(2);
    quarters(5);
    EXPECT_FLOAT_EQ(node.localPosition().x, 0.5f) << "the inner sequence went back to its start";
    quarters(4);
    EXPECT_THAT(log, ElementsAre("in@2", "out@4", "in@6", "out@8"));
    EXPECT_EQ(node.localPosition().x, 3);
}

// With no steps the length is zero, so any advance, however small, reaches the end.
TEST_F(SequenceTest, AnEmptySequenceCompletesOnItsFirstAdvance) {
    bool completed = false;
    tweens.sequence().onComplete([&] { completed = true; });
    step(0.01f);
    EXPECT_TRUE(completed);
}

TEST_F(SequenceTest, SequenceDelayComesBeforeEverything) {
    // The delay of 0.5 s holds back even a callback at time 0, which fires at quarter 2. Setting
    // it before the append makes no difference.
    tweens.sequence().setDelay(0.5f).appendCallback(mark("cb"));
    quarters(4);
    EXPECT_THAT(log, ElementsAre("cb@2"));
}

}  // namespace
}  // namespace engine::testing
