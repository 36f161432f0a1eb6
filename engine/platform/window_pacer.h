#pragma once

#include <optional>

#include "engine/platform/frame_pacer.h"

namespace engine {

class Window;

/// Holds a visible window to the frame rate the game asks for: through vsync where the
/// display's refresh is a whole multiple of it, through the frame pacer everywhere else (and
/// where the driver turns the swap interval down or ignores it).
class WindowPacer {
  public:
    WindowPacer(Window& window, PacingClock& clock) : window_(window), pacer_(clock) {}

    /// Called once a frame after the swap: returns when the next frame is due at `targetFps`
    /// (0 or less: at once).
    void frameShown(int targetFps);

    /// Who paces now.
    PacingMode mode() const { return pacer_.mode(); }

  private:
    void plan(int targetFps, int refreshHz);

    Window& window_;
    FramePacer pacer_;
    std::optional<int> plannedTarget_;
    int plannedRefresh_ = 0;
    PacingMode plannedMode_ = PacingMode::Unpaced;
};

}  // namespace engine
