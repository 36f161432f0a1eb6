/*
 * Checks how frames are paced without real waiting: a fake clock stands in for time, so a wait
 * shows up as an exact change of its time and counters. The planning function is tested alone, as
 * a table from target, refresh rate and vsync to a mode and swap interval. The pacer tests then
 * repeat one loop: add the frame's work to the clock, call the wait, and compare the clock with a
 * deadline computed from the schedule's anchor. The anchor is the clock's time at the first wait,
 * and that wait already lasts until frame 1 is due, one period later.
 */
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Duration = PacingClock::Duration;

/// Time moves only when the pacer sleeps or spins, or a test says a frame worked.
class FakeClock final : public PacingClock {
  public:
    Duration now() override { return time; }
    // Records the length asked for, not the one slept, so a test can check the request even when
    // lateWake makes the sleep overrun.
    void sleepFor(Duration duration) override {
        ++sleeps;
        lastSleep = duration;
        time += duration + lateWake;
    }
    void spin() override {
        ++spins;
        time += spinStep;
    }
    void work(Duration duration) { time += duration; }

    Duration time = 5s;
    /// How much later than asked each sleep ends: a busy machine.
    Duration lateWake = 0ns;
    // The step bounds how late a spun wait can end: the pacer sees time only in 20 us jumps, so
    // the tests allow a frame to start up to, but not including, one step after its deadline.
    Duration spinStep = 20us;
    int sleeps = 0;
    int spins = 0;
    Duration lastSleep = 0ns;
};

// Truncated to whole nanoseconds, 16,666,666 for 60 fps, so it suits a single swap's length but
// not a schedule built by adding periods. A zero fps would divide by zero.
Duration framePeriod(int fps) {
    return Duration(1'000'000'000 / fps);
}

/// When frame `frame` of a schedule started at `anchor` is due, as the pacer works it out.
Duration due(Duration anchor, int fps, std::int64_t frame) {
    // Multiplying before dividing keeps the rounding error under 1 ns at any frame number. At 60
    // fps frame 3 is due after 50,000,000 ns, while three truncated periods add up to 49,999,998.
    return anchor + Duration(frame * 1'000'000'000 / fps);
}

// A refresh rate may be 1 Hz off a multiple, so 119 Hz still gives a 60 fps target an interval of
// 2, while 144 Hz is 2.4 times the target and needs the timer. When vsync does not set the pace,
// the swap interval still follows the vsync flag: 1 with it on, 0 with it off.
TEST(PlanPacingTest, VsyncPacesOnlyWhereTheRefreshIsAWholeMultipleOfTheTarget) {
    struct Case {
        int target;
        int refresh;
        bool vsync;
        PacingPlan plan;
    };
    const Case cases[] = {
        {60, 60, true, {PacingMode::Vsync, 1}},
        {60, 59, true, {PacingMode::Vsync, 1}},  // 59.94 Hz as some displays report it
        {60, 61, true, {PacingMode::Vsync, 1}},
        {60, 120, true, {PacingMode::Vsync, 2}},
        {60, 119, true, {PacingMode::Vsync, 2}},
        {60, 240, true, {PacingMode::Vsync, 4}},
        {30, 60, true, {PacingMode::Vsync, 2}},
        {144, 144, true, {PacingMode::Vsync, 1}},
        {60, 144, true, {PacingMode::Timer, 1}},
        {60, 75, true, {PacingMode::Timer, 1}},
        {60, 90, true, {PacingMode::Timer, 1}},
        {60, 50, true, {PacingMode::Timer, 1}},
        {60, 0, true, {PacingMode::Timer, 1}},  // the display does not say
        {60, 60, false, {PacingMode::Timer, 0}},
        {60, 144, false, {PacingMode::Timer, 0}},
        {0, 60, true, {PacingMode::Unpaced, 1}},
        {-1, 144, true, {PacingMode::Unpaced, 1}},
        {-1, 60, false, {PacingMode::Unpaced, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.target << " fps at " << c.refresh << " Hz, vsync " << c.vsync);
        const PacingPlan plan = planPacing(c.target, c.refresh, c.vsync);
        EXPECT_EQ(plan.mode, c.plan.mode);
        EXPECT_EQ(plan.swapInterval, c.plan.swapInterval);
    }
}

// A target of zero or less overrides the mode asked for, so mode() reports Unpaced even after
// Timer or Vsync was configured.
TEST(FramePacerTest, WithoutATargetNeverWaits) {
    struct Case {
        int target;
        PacingMode mode;
    };
    for (const Case c : {Case{0, PacingMode::Timer}, Case{-1, PacingMode::Timer},
                         Case{60, PacingMode::Unpaced}, Case{-1, PacingMode::Vsync}}) {
        SCOPED_TRACE(c.target);
        FakeClock clock;
        FramePacer pacer(clock);
        pacer.configure(c.target, c.mode);
        const Duration start = clock.time;
        for (int i = 0; i < 100; ++i)
            pacer.waitForNextFrame();
        EXPECT_EQ(clock.time, start);
        EXPECT_EQ(clock.sleeps + clock.spins, 0);
        EXPECT_EQ(pacer.mode(), PacingMode::Unpaced);
    }
}

TEST(FramePacerTest, FramesLandOnAbsoluteDeadlinesWhateverTheWorkAndTheWakeUps) {
    struct Case {
        int fps;
        Duration lateWake;
        std::vector<Duration> work;  // cycled through, one a frame
    };
    const Case cases[] = {
        {60, 0ns, {0ms}},       {60, 0ns, {1ms, 15ms, 7ms, 12ms}},
        {60, 1ms, {3ms, 9ms}},  {60, 1400us, {16ms}},
        {30, 1ms, {5ms, 30ms}}, {144, 500us, {2ms, 6ms}},
        {1000, 0ns, {200us}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.fps << " fps, wakes " << c.lateWake.count() << " ns late");
        FakeClock clock;
        clock.lateWake = c.lateWake;
        FramePacer pacer(clock);
        pacer.configure(c.fps, PacingMode::Timer);
        Duration anchor{};
        // A long run: rounding each period would drift by whole microseconds here.
        constexpr std::int64_t kFrames = 20'000;
        // The deadline depends on the anchor and the frame number alone, so neither uneven work
        // nor late wake-ups may add up. The late wake-ups in the table go up to 1.4 ms and have to
        // fit inside the spin margin, or frames would start late.
        for (std::int64_t frame = 1; frame <= kFrames; ++frame) {
            clock.work(c.work[static_cast<std::size_t>(frame) % c.work.size()]);
            if (frame == 1)
                anchor = clock.time;  // the first frame shown sets the schedule
            pacer.waitForNextFrame();
            const Duration late = clock.time - due(anchor, c.fps, frame);
            ASSERT_GE(late, 0ns) << "frame " << frame << " started early";
            ASSERT_LT(late, clock.spinStep) << "frame " << frame << " started late";
        }
    }
}

/// A pacer on `clock` at `fps` whose first frame was shown; returns when that was.
Duration startTimer(FramePacer& pacer, FakeClock& clock, int fps) {
    // The first wait uses up frame 1, so callers continue with frame 2. The counters are cleared
    // afterwards and cover only the waits that the test itself makes.
    pacer.configure(fps, PacingMode::Timer);
    const Duration anchor = clock.time;
    pacer.waitForNextFrame();
    clock.sleeps = 0;
    clock.spins = 0;
    return anchor;
}

TEST(FramePacerTest, SleepsAllButTheLastStretchAndSpinsThat) {
    FakeClock clock;
    FramePacer pacer(clock);
    const Duration anchor = startTimer(pacer, clock, 60);
    clock.work(4ms);
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.sleeps, 1);
    // Frames 1 and 2 are 16,666,667 ns apart, so 4 ms of work leaves 12,666,667 ns, less the
    // margin, to sleep. The equality is exact, so the first wait must have ended right on its
    // deadline. The spin count below is the margin divided by the step, rounded up.
    EXPECT_EQ(clock.lastSleep,
              due(anchor, 60, 2) - due(anchor, 60, 1) - 4ms - FramePacer::kSpinMargin);
    // The margin is spun in steps, not slept.
    EXPECT_EQ(clock.spins, (FramePacer::kSpinMargin + clock.spinStep - 1ns) / clock.spinStep);
}

TEST(FramePacerTest, AWakeUpLaterThanTheMarginCostsOneFrameNotTheSchedule) {
    FakeClock clock;
    FramePacer pacer(clock);
    const Duration anchor = startTimer(pacer, clock, 60);
    // Set only after the schedule has started, so frame 1 is on time. The sleep aims at the
    // deadline less the margin, so waking 4 ms after that point lands more than 2 ms late as long
    // as the margin is under 2 ms.
    clock.lateWake = 4ms;  // one bad wake-up, far past the spin margin
    clock.work(2ms);
    pacer.waitForNextFrame();
    EXPECT_GT(clock.time - due(anchor, 60, 2), 2ms);
    clock.lateWake = 0ns;
    for (std::int64_t frame = 3; frame <= 10; ++frame) {
        clock.work(2ms);
        pacer.waitForNextFrame();
        EXPECT_LT(clock.time - due(anchor, 60, frame), clock.spinStep) << frame;
    }
}

TEST(FramePacerTest, AFrameALittleLateIsMadeUpByTheNextOnes) {
    FakeClock clock;
    FramePacer pacer(clock);
    const Duration anchor = startTimer(pacer, clock, 60);
    // Work starts at 16.7 ms and ends at 41.7 ms, 8.3 ms after frame 2 was due. That is less than
    // a period, so the schedule stays: frame 3 is still due at 50 ms and gets a shorter wait.
    clock.work(25ms);  // half a frame over
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.sleeps + clock.spins, 0) << "a late frame is not made later";
    for (std::int64_t frame = 3; frame <= 6; ++frame) {
        clock.work(3ms);
        pacer.waitForNextFrame();
        EXPECT_LT(clock.time - due(anchor, 60, frame), clock.spinStep) << frame;
    }
}

TEST(FramePacerTest, AfterAStallStartsAFreshScheduleInsteadOfRushing) {
    for (const Duration stall : {Duration(40ms), Duration(500ms), Duration(10s)}) {
        SCOPED_TRACE(stall.count());
        FakeClock clock;
        FramePacer pacer(clock);
        startTimer(pacer, clock, 60);
        for (int i = 0; i < 10; ++i) {
            clock.work(5ms);
            pacer.waitForNextFrame();
        }
        // Even the shortest stall, 40 ms, ends 23.3 ms past the next deadline, which is more than
        // one 16.7 ms period. Keeping the old schedule would then let several frames through
        // without a wait.
        clock.work(stall);
        const int sleepsBefore = clock.sleeps;
        pacer.waitForNextFrame();
        EXPECT_EQ(clock.sleeps, sleepsBefore) << "the stalled frame is let go at once";
        const Duration restart = clock.time;
        // Each of the next frames takes a whole period again: none is hurried to catch up.
        for (std::int64_t frame = 1; frame <= 5; ++frame) {
            clock.work(1ms);
            pacer.waitForNextFrame();
            EXPECT_GE(clock.time, due(restart, 60, frame)) << frame;
            EXPECT_LT(clock.time - due(restart, 60, frame), clock.spinStep) << frame;
        }
    }
}

// Frame 7 is one wait in the helper, five in the loop and one after the repeated configure. If an
// unchanged configure restarted the schedule, a window that configures every frame would lose its
// absolute deadlines.
TEST(FramePacerTest, ANewTargetStartsItsOwnSchedule) {
    FakeClock clock;
    FramePacer pacer(clock);
    const Duration anchor = startTimer(pacer, clock, 60);
    for (int i = 0; i < 5; ++i)
        pacer.waitForNextFrame();
    pacer.configure(60, PacingMode::Timer);  // the same again changes nothing
    pacer.waitForNextFrame();
    EXPECT_LT(clock.time - due(anchor, 60, 7), clock.spinStep);

    clock.work(3ms);
    pacer.configure(30, PacingMode::Timer);
    const Duration switched = clock.time;
    for (std::int64_t frame = 1; frame <= 3; ++frame) {
        pacer.waitForNextFrame();
        EXPECT_LT(clock.time - due(switched, 30, frame), clock.spinStep) << frame;
    }
}

TEST(FramePacerTest, TrustsAVsyncThatPacesAndTakesOverFromOneThatDoesNot) {
    struct Case {
        const char* name;
        Duration swap;  // how long each frame's swap blocks
        PacingMode after;
    };
    const Case cases[] = {
        {"paces", framePeriod(60), PacingMode::Vsync},
        {"a little fast", framePeriod(70), PacingMode::Vsync},
        {"ignored", 100us, PacingMode::Timer},
        {"twice the target", framePeriod(120), PacingMode::Timer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        FramePacer pacer(clock);
        const Duration start = clock.time;
        pacer.configure(60, PacingMode::Vsync);
        // A vsync that paces never changes the mode, so the loop also needs the time limit of
        // twice the probe to end.
        while (pacer.mode() == PacingMode::Vsync &&
               clock.time - start < 2 * FramePacer::kVsyncProbe) {
            pacer.configure(60, PacingMode::Vsync);  // as the window asks every frame
            clock.work(c.swap);
            const int waitsBefore = clock.sleeps + clock.spins;
            pacer.waitForNextFrame();
            if (pacer.mode() == PacingMode::Vsync) {
                ASSERT_EQ(clock.sleeps + clock.spins, waitsBefore) << "vsync waited already";
            }
        }
        EXPECT_EQ(pacer.mode(), c.after);
        if (c.after != PacingMode::Timer)
            continue;
        // From there the timer holds 60.
        Duration anchor{};
        for (std::int64_t frame = 1; frame <= 60; ++frame) {
            // Vsync is still being asked for here, and the pacer must keep its switch to the timer
            // instead of going back to a swap that does not pace.
            pacer.configure(60, PacingMode::Vsync);
            clock.work(c.swap);
            if (frame == 1)
                anchor = clock.time;
            pacer.waitForNextFrame();
        }
        EXPECT_LT(clock.time - due(anchor, 60, 60), clock.spinStep);
        EXPECT_EQ(pacer.mode(), PacingMode::Timer);
    }
}

}  // namespace
}  // namespace engine
