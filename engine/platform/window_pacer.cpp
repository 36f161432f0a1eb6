#include "engine/platform/window_pacer.h"

#include "engine/platform/window.h"

namespace engine {

void WindowPacer::frameShown(int targetFps) {
    // Asked every frame: the window may have moved to a display with another refresh.
    const int refreshHz = window_.refreshRate();
    if (plannedTarget_ != targetFps || plannedRefresh_ != refreshHz)
        plan(targetFps, refreshHz);
    pacer_.configure(targetFps, plannedMode_);
    pacer_.waitForNextFrame();
}

void WindowPacer::plan(int targetFps, int refreshHz) {
    plannedTarget_ = targetFps;
    plannedRefresh_ = refreshHz;
    const PacingPlan wanted = planPacing(targetFps, refreshHz, window_.vsync());
    plannedMode_ = wanted.mode;
    if (window_.setSwapInterval(wanted.swapInterval))
        return;
    // A driver that cannot wait several refreshes may still wait one, and then the timer's
    // deadlines fall on refreshes; one that cannot wait at all leaves the timer alone.
    if (wanted.mode == PacingMode::Vsync)
        plannedMode_ = PacingMode::Timer;
    if (wanted.swapInterval > 1)
        window_.setSwapInterval(1);
}

}  // namespace engine
