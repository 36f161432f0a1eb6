#include "engine/platform/frame_pacer.h"

#include <cstdlib>
#include <thread>

namespace engine {

namespace {

/// A refresh this close to a multiple of the target counts as that multiple: displays report
/// 59 or 60 for 59.94 Hz, and a frame rate within a hertz of the target is the target.
constexpr int kRefreshTolerance = 1;
/// Frames coming this much faster than the target while the display is said to pace mean it
/// does not.
constexpr double kVsyncOverrun = 1.25;

}  // namespace

PacingClock::Duration SteadyPacingClock::now() {
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyPacingClock::sleepFor(Duration duration) {
    std::this_thread::sleep_for(duration);
}

void SteadyPacingClock::spin() {
    std::this_thread::yield();
}

PacingPlan planPacing(int targetFps, int refreshHz, bool vsync) {
    const int vsyncInterval = vsync ? 1 : 0;
    if (targetFps <= 0)
        return {PacingMode::Unpaced, vsyncInterval};
    if (vsync && refreshHz > 0) {
        const int multiple = (refreshHz + targetFps / 2) / targetFps;
        if (multiple >= 1 && std::abs(refreshHz - multiple * targetFps) <= kRefreshTolerance)
            return {PacingMode::Vsync, multiple};
    }
    return {PacingMode::Timer, vsyncInterval};
}

void FramePacer::configure(int targetFps, PacingMode mode) {
    if (targetFps <= 0)
        mode = PacingMode::Unpaced;
    if (targetFps == targetFps_ && mode == configured_)
        return;
    targetFps_ = targetFps;
    configured_ = mode;
    mode_ = mode;
    started_ = false;
    vsyncChecked_ = false;
}

void FramePacer::waitForNextFrame() {
    if (mode_ == PacingMode::Unpaced)
        return;
    if (!started_) {
        anchor_ = clock_.now();
        frame_ = 0;
        started_ = true;
    }
    ++frame_;
    if (mode_ == PacingMode::Vsync)
        watchVsync();
    else
        waitOnTimer();
}

PacingClock::Duration FramePacer::deadline(std::int64_t frame) const {
    // Whole nanoseconds from the anchor, so 1/60 s rounding never builds up over a long run.
    return anchor_ + PacingClock::Duration(frame * 1'000'000'000 / targetFps_);
}

void FramePacer::waitOnTimer() {
    const PacingClock::Duration due = deadline(frame_);
    PacingClock::Duration now = clock_.now();
    if (now - due > deadline(frame_ + 1) - due) {
        // More than a frame behind: the frames missed are gone, the next one is a frame away.
        anchor_ = now;
        frame_ = 0;
        return;
    }
    while (due - now > kSpinMargin) {
        clock_.sleepFor(due - now - kSpinMargin);
        now = clock_.now();
    }
    while (now < due) {
        clock_.spin();
        now = clock_.now();
    }
}

void FramePacer::watchVsync() {
    if (vsyncChecked_)
        return;
    const PacingClock::Duration elapsed = clock_.now() - anchor_;
    if (elapsed < kVsyncProbe)
        return;
    vsyncChecked_ = true;
    const double fps = static_cast<double>(frame_) / std::chrono::duration<double>(elapsed).count();
    if (fps > targetFps_ * kVsyncOverrun) {
        mode_ = PacingMode::Timer;
        started_ = false;
    }
}

}  // namespace engine
