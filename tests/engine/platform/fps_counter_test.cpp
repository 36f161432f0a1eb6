#include "engine/platform/fps_counter.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// Frames ending every 1/fps s from `start` for `seconds`; returns when the last one ended.
double feed(FpsCounter& counter, double start, double fps, double seconds) {
    const auto frames = static_cast<int>(seconds * fps);
    double t = start;
    for (int i = 1; i <= frames; ++i) {
        t = start + i / fps;
        counter.frameEnded(t);
    }
    return t;
}

TEST(FpsCounterTest, CountsASteadyRate) {
    for (const double fps : {1.5, 30.0, 60.0, 144.0, 1000.0}) {
        SCOPED_TRACE(fps);
        FpsCounter counter;
        feed(counter, 100.0, fps, 3.0);
        EXPECT_NEAR(counter.fps(), fps, fps * 1e-6);
    }
}

TEST(FpsCounterTest, FollowsAChangeOfPaceWithinOneWindow) {
    FpsCounter counter(1.0);
    double t = feed(counter, 0.0, 60.0, 5.0);
    t = feed(counter, t, 30.0, 0.5);
    EXPECT_GT(counter.fps(), 30.5);  // half the window is still at 60
    EXPECT_LT(counter.fps(), 59.5);
    feed(counter, t, 30.0, 1.1);
    EXPECT_NEAR(counter.fps(), 30.0, 1e-6);
}

TEST(FpsCounterTest, UnevenFramesAverageOverTheWindow) {
    // Alternating 10 ms and 23.3 ms frames are 60 a second, however jittery each one is.
    FpsCounter counter;
    double t = 0.0;
    for (int i = 0; i < 600; ++i) {
        t += i % 2 ? 0.010 : 0.04 / 1.2 - 0.010;
        counter.frameEnded(t);
    }
    EXPECT_NEAR(counter.fps(), 60.0, 0.5);
}

TEST(FpsCounterTest, NoRateBeforeTwoFramesOrAfterALongGap) {
    FpsCounter counter;
    EXPECT_EQ(counter.fps(), 0.0);
    counter.frameEnded(1.0);
    EXPECT_EQ(counter.fps(), 0.0);
    counter.frameEnded(1.0);  // two frames at the same instant span no time
    EXPECT_EQ(counter.fps(), 0.0);
    counter.frameEnded(1.5);
    EXPECT_NEAR(counter.fps(), 4.0, 1e-9);
    counter.frameEnded(20.0);  // a stall longer than the window leaves one frame
    EXPECT_EQ(counter.fps(), 0.0);
}

TEST(FpsCounterTest, ARateTooFastToKeepEveryFrameStillReadsRight) {
    FpsCounter counter;
    feed(counter, 0.0, 50'000.0, 2.0);  // far more frames a window than it keeps
    EXPECT_NEAR(counter.fps(), 50'000.0, 1.0);
}

}  // namespace
}  // namespace engine
