/*
 * Plays single tweens against the tween clock, advanced by hand in exact amounts, and checks the
 * values they write under each option. Most tests build a tween with chained options, step to a
 * chosen moment such as the midpoint, and compare the target with a figure worked out by hand. The
 * target is a float on a component, the node's transform, a colour or a local vector. Options have
 * to be set before the step that should show them, and a test that loops over cases resets the
 * target first, because a tween starts from the value it finds.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tween_fixture.h"

namespace engine::testing {
namespace {

class OptionsTest : public TweenTest {
  protected:
    // Initialised after the base fixture, so obj already exists when the component is added to it.
    Holder& h = obj.addComponent<Holder>();
};

// OutQuad gives 1 - (1 - t)^2, so at t = 0.5 the progress is 1 - 0.25 = 0.75.
TEST_F(OptionsTest, WithoutANamedEaseTheProgressFollowsOutQuad) {
    tweenValue(h, 1, 1);
    step(0.5f);
    EXPECT_FLOAT_EQ(h.value, 0.75f);
}

TEST_F(OptionsTest, TheNamedEaseShapesTheProgress) {
    struct Row {
        Ease ease;
        // Value after 1 s of a 2 s tween from 0 to 10. InQuad gives 10 * 0.5^2 = 2.5, and
        // OutBounce is at 0.765625 of the way by then.
        float atHalf;
    };
    for (const Row& row :
         {Row{Ease::Linear, 5.0f}, Row{Ease::InQuad, 2.5f}, Row{Ease::OutBounce, 7.65625f}}) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        h.value = 0;
        tweenValue(h, 10, 2).setEase(row.ease);
        step(1);
        EXPECT_FLOAT_EQ(h.value, row.atHalf);
        // The tween is only half done here. Left running, it would go on writing h.value during
        // the next row.
        tweens.killAll();
    }
}

TEST_F(OptionsTest, DelayWaitsWithoutWritingThenStartsFromTheValueAtThatMoment) {
    tweenValue(h, 10, 1).setDelay(0.5f).setEase(Ease::Linear);
    step(0.25f);
    EXPECT_EQ(h.writes, 0);
    h.value = 6;  // changed while the tween waits: this is where it starts
    // This step uses up the delay exactly, so the tween starts with no time played and the value
    // is still 6. The next half second covers half of the way from 6 to 10, which gives 8.
    step(0.25f);
    EXPECT_FLOAT_EQ(h.value, 6);
    step(0.5f);
    EXPECT_FLOAT_EQ(h.value, 8);
    step(0.5f);
    EXPECT_EQ(h.value, 10);
}

// The two ends swap: 10 becomes the start and the old value 2 the target. Halfway after the delay
// the value is 10 + (2 - 10) * 0.5 = 6.
TEST_F(OptionsTest, FromJumpsToTheGivenEndAtOnceAndPlaysBackToTheOldValue) {
    h.value = 2;
    tweenValue(h, 10, 1).from().setDelay(0.5f).setEase(Ease::Linear);
    EXPECT_EQ(h.value, 10) << "set when from() is called, before any advance";
    step(0.5f);
    EXPECT_EQ(h.value, 10) << "held through the delay";
    step(0.5f);
    EXPECT_FLOAT_EQ(h.value, 6);
    step(0.5f);
    EXPECT_EQ(h.value, 2);
}

TEST_F(OptionsTest, FromAStartValuePlaysFromItToTheEndValue) {
    h.value = 2;
    // With an argument, from() sets the start and leaves the end alone, so the old value 2 plays
    // no part. The midpoint of 4 and 10 is 7.
    tweenValue(h, 10, 1).from(4.0f).setEase(Ease::Linear);
    EXPECT_EQ(h.value, 4);
    step(0.5f);
    EXPECT_FLOAT_EQ(h.value, 7);
    step(0.5f);
    EXPECT_EQ(h.value, 10);
}

// The offset has to be added to 2, the value held before any jump. Counted from a 3 that from()
// had already written, the start would come out as 6.
TEST_F(OptionsTest, RelativeFromWorksWhicheverOrderTheOptionsAreSet) {
    for (bool relativeFirst : {true, false}) {
        SCOPED_TRACE(relativeFirst ? "relative, then from" : "from, then relative");
        h.value = 2;
        TweenHandle t = tweenValue(h, 3, 1);
        if (relativeFirst)
            t.setRelative().from();
        else
            t.from().setRelative();
        EXPECT_EQ(h.value, 5) << "2 + 3";
        step(1);
        EXPECT_EQ(h.value, 2);
    }
}

// The three tweens share one node but drive different parts of its transform, so they can run side
// by side and all end in the same 1 s step.
TEST_F(OptionsTest, FromSetsVectorsRotationsAndUniformScalesAtOnce) {
    tweens.scale(node, 1.0f, 1).from(0.0f);
    EXPECT_EQ(node.localScale(), Vec3(0));
    tweens.localRotate(node, {0, 0, 0}, 1).from(Vec3(0, 90, 0));
    EXPECT_EQ(node.localRotation(), glm::normalize(eulerToQuat({0, 90, 0})));
    node.setLocalPosition({1, 1, 1});
    // Without an argument the end given here, (4, 5, 6), is where the move begins, and it plays
    // back to the (1, 1, 1) set just before.
    tweens.localMove(node, {4, 5, 6}, 1).from();
    EXPECT_EQ(node.localPosition(), Vec3(4, 5, 6));
    step(1);
    EXPECT_EQ(node.localScale(), Vec3(1));
    EXPECT_EQ(node.localRotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(node.localPosition(), Vec3(1, 1, 1));
}

TEST_F(OptionsTest, RelativeEndIsAnOffsetFromTheStartValue) {
    h.value = 5;
    tweenValue(h, 3, 1).setRelative().setDelay(0.25f);
    h.value = 7;  // read when the delay is over, not when the tween was made
    // Five quarter-second steps make 1.25 s: the delay of 0.25 s plus the full second. The result
    // is 7 + 3 = 10; an offset from the earlier 5 would end at 8.
    step(0.25f, 5);
    EXPECT_EQ(h.value, 10);

    node.setLocalPosition({1, 1, 1});
    tweens.localMove(node, {0, 2, 0}, 1).setRelative();
    // A relative scale is added, not multiplied: 1 + 1 = 2, where a factor of 1 would have changed
    // nothing.
    tweens.scale(node, Vec3(1, 1, 1), 1).setRelative();
    step(1);
    EXPECT_EQ(node.localPosition(), Vec3(1, 3, 1));
    EXPECT_EQ(node.localScale(), Vec3(2));
}

TEST_F(OptionsTest, SnappingWritesOnlyWholeNumbers) {
    tweenValue(h, 10, 1).setSnapping().setEase(Ease::Linear);
    tweens.localMove(node, {3.7f, -2.2f, 0.4f}, 1).setSnapping();
    std::vector<float> seen;
    for (int i = 0; i < 16; ++i) {
        // A sixteenth is exact in binary, so sixteen steps add up to exactly one second and the
        // last one lands on the end.
        step(1.0f / 16);
        seen.push_back(h.value);
        const Vec3 p = node.localPosition();
        EXPECT_EQ(p, glm::round(p));
    }
    for (float v : seen)
        EXPECT_EQ(v, std::round(v));
    EXPECT_FLOAT_EQ(seen[7], 5);  // 10 * 8/16
    // The end value is rounded as well, so the move stops at whole numbers and not at the
    // fractions it was given.
    EXPECT_EQ(node.localPosition(), Vec3(4, -2, 0));
}

// One row of the loop table. The length of expected also sets how many half-second steps are run.
struct LoopRow {
    std::string name;
    int loops;
    LoopType type;
    std::vector<float> expected;  // value after each half second, Linear 0 -> 10 over 1 s
};

// A restarting tween ends on 10. A yoyo ends on 10 after an odd number of loops and on 0 after an
// even number. Each row holds one entry past the end, to show that the finished tween leaves the
// value alone.
TEST_F(OptionsTest, LoopsRestartOrPlayBackAndForthAndEndOnTheLastLoopsEnd) {
    const std::vector<LoopRow> rows = {
        {"one loop", 1, LoopType::Restart, {5, 10, 10}},
        {"zero counts as one", 0, LoopType::Restart, {5, 10, 10}},
        // Exactly on a loop boundary the next loop has begun.
        {"restart x3", 3, LoopType::Restart, {5, 0, 5, 0, 5, 10, 10}},
        {"yoyo x2", 2, LoopType::Yoyo, {5, 10, 5, 0, 0}},
        {"yoyo x3", 3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10, 10}},
    };
    for (const LoopRow& row : rows) {
        SCOPED_TRACE(row.name);
        h.value = 0;
        int completions = 0;
        TweenHandle t = tweenValue(h, 10, 1).setEase(Ease::Linear).setLoops(row.loops, row.type);
        t.onComplete([&] { ++completions; });
        std::vector<float> seen;
        for (std::size_t i = 0; i < row.expected.size(); ++i) {
            step(0.5f);
            seen.push_back(h.value);
        }
        EXPECT_EQ(seen, row.expected);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.isActive());
    }
}

// At 0.25 s the value is 10 * 0.25^2 = 0.625, and the same must hold at 1.75 s. Easing the way
// back as a fresh InQuad would give 10 * (1 - 0.75^2) = 4.375 there.
TEST_F(OptionsTest, YoyoEasesBackAlongTheSameCurve) {
    tweenValue(h, 10, 1).setEase(Ease::InQuad).setLoops(2, LoopType::Yoyo);
    step(0.25f);
    const float out = h.value;
    step(1.5f);  // 0.25 s before the end of the way back: the mirror point
    EXPECT_FLOAT_EQ(h.value, out);
}

TEST_F(OptionsTest, EndlessLoopsKeepGoingUntilCompletedAtTheEndOfTheCurrentLoop) {
    struct Row {
        LoopType type;
        int quarterSteps;  // where complete() is called
        float endsAt;
    };
    // 401 quarter steps are 100.25 s, so 100 loops are over and the current one runs forward,
    // towards 10. 405 steps are 101.25 s, and after 101 loops a yoyo is on its way back to 0.
    for (const Row& row : {Row{LoopType::Restart, 401, 10}, Row{LoopType::Yoyo, 401, 10},
                           Row{LoopType::Yoyo, 405, 0}}) {
        SCOPED_TRACE(row.quarterSteps);
        h.value = 0;
        int completions = 0;
        TweenHandle t = tweenValue(h, 10, 1).setEase(Ease::Linear).setLoops(-1, row.type);
        t.onComplete([&] { ++completions; });
        step(0.25f, row.quarterSteps);
        EXPECT_TRUE(t.isActive());
        EXPECT_EQ(completions, 0);
        t.complete();
        EXPECT_EQ(h.value, row.endsAt);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.isActive());
    }
}

TEST_F(OptionsTest, OnUpdateFiresAfterEveryWrite) {
    std::vector<float> seen;
    tweenValue(h, 4, 1).setEase(Ease::Linear).onUpdate([&] { seen.push_back(h.value); });
    // Two steps more than the tween needs: the callback must not fire again once the end is
    // written. Each entry also shows that the value was already stored when the callback ran.
    step(0.25f, 6);
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 4}));
}

// Creating the tween writes nothing, even with no duration; the first advance does. An endless
// tween of zero length has no loop to wait for, so it ends in that advance too.
TEST_F(OptionsTest, ZeroDurationCompletesOnTheFirstAdvanceEvenWhenEndless) {
    for (int loops : {1, -1}) {
        SCOPED_TRACE(loops);
        h.value = 0;
        bool completed = false;
        tweenValue(h, 3, 0).setLoops(loops).onComplete([&] { completed = true; });
        EXPECT_EQ(h.value, 0);
        step(0.001f);
        EXPECT_EQ(h.value, 3);
        EXPECT_TRUE(completed);
    }
}

TEST_F(OptionsTest, ColourTweensAllFourComponentsAndAlphaOnlyTheFourth) {
    Holder* p = &h;
    const auto get = [p] { return p->color; };
    const auto set = [p](const Color& c) { p->color = c; };
    tweens.color(h, get, set, {0, 0.5f, 1, 0.25f}, 1);
    step(1);
    EXPECT_EQ(h.color, Color(0, 0.5f, 1, 0.25f));

    tweens.alpha(h, get, set, 1, 1).setEase(Ease::Linear);
    step(0.5f);
    // Alpha goes through the same whole-colour getter and setter. Writing back a colour remembered
    // from the start would return red to 0 here.
    h.color.x = 0.75f;  // another writer changes red meanwhile; alpha keeps it
    step(0.5f);
    EXPECT_EQ(h.color, Color(0.75f, 0.5f, 1, 1));
}

TEST_F(OptionsTest, GenericTweenDeducesItsTypeFromTheEndValue) {
    // The value lives in the test itself, while h only serves as the object the tween belongs to.
    Vec2 v{0, 0};
    tweens.to(
        h, [&] { return v; }, [&](const Vec2& x) { v = x; }, Vec2(2, 4), 1);
    step(1);
    EXPECT_EQ(v, Vec2(2, 4));
}

}  // namespace
}  // namespace engine::testing
