/*
 * Feeds time stamps to a clock and checks the frame lengths it returns in seconds: a first stamp
 * measures nothing and gives 0, a step back gives 0, and a gap past 250 ms counts as one
 * fixed-length frame.
 */
#include "engine/platform/frame_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(FrameClockTest, MeasuresOrdinaryFramesAndCountsALongGapAsOneFrame) {
    struct Case {
        const char* what;
        FrameClock::Duration gap;
        double seconds;
    };
    const Case cases[] = {
        {"a 60 Hz frame", 16'666'667ns, 1.0 / 60.0},
        {"a 30 Hz frame", 33'333'333ns, 1.0 / 30.0},
        {"a slow frame just inside the limit", 250ms, 0.25},
        {"just past the limit", 251ms, FrameClock::kFrameAfterGapSeconds},
        {"a tab hidden for a minute", 60s, FrameClock::kFrameAfterGapSeconds},
        {"no time at all", 0ns, 0.0},
        {"a clock that stepped back", -5ms, 0.0},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        const FrameClock::Duration start = 100s;
        EXPECT_EQ(clock.frameStarted(start), 0.0) << c.what;
        EXPECT_NEAR(clock.frameStarted(start + c.gap), c.seconds, 1e-9) << c.what;
    }
}

// The long gap here is 31 s minus 1.016 s. The stamp that ends it must still be stored, or the
// next frame would read about 30 s instead of 20 ms.
TEST(FrameClockTest, FramesAfterAGapAreMeasuredFromTheGapsEndNotItsStart) {
    FrameClock clock;
    clock.frameStarted(1s);
    clock.frameStarted(1s + 16ms);
    EXPECT_NEAR(clock.frameStarted(31s), FrameClock::kFrameAfterGapSeconds, 1e-9);
    EXPECT_NEAR(clock.frameStarted(31s + 20ms), 0.020, 1e-9);
}

}  // namespace
}  // namespace engine
