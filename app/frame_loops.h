#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/autoplay_summary.h"
#include "app/command_line.h"
#include "app/fps_title.h"
#include "app/screenshot_schedule.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/window_pacer.h"

namespace engine {
class Engine;
class StartupTrace;
class Window;
}  // namespace engine

namespace app {

/// The window a run draws into: offscreen for screenshots, a visible one unless the run is
/// headless, or none. A visible window that cannot be opened (no display) is not an error: the
/// run goes on headless after a note on `err`. Screenshots without GL are reported on `err`
/// and give null.
std::unique_ptr<engine::Window> openWindow(const Options& options,
                                           const ScreenshotSchedule& screenshots,
                                           std::ostream& err);

/// Frames of exactly 1/60 s until --levels levels are over or --seconds (or the last
/// screenshot, or the headless default) is reached; draws into `window` when there is one and
/// takes the screenshots as they fall due. With --autoplay, one line per level on `out`, the one
/// cut short by the clock included. Without --seconds, levels that do not end within
/// 300 s of game time each are an error. The first and last pictures written are phases of
/// `trace`. Returns the exit code.
int playFixedFrames(engine::Engine& engine, engine::Window* window, ScreenshotSchedule& screenshots,
                    const Options& options, std::ostream& out, std::ostream& err,
                    engine::StartupTrace& trace);

/// Real-time frames in a visible window until it is closed (or --seconds of game time passed, or
/// --levels levels are over); with --show-fps the window's title shows the rate measured. One
/// frame per step, so a browser can run each in its own animation frame.
class WindowLoop {
  public:
    WindowLoop(engine::Engine& engine, engine::Window& window, const Options& options);
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Handles the window's events, plays one frame and shows it; false once the run is over.
    bool step();
    /// Returns when the next frame is due at the engine's target frame rate. A browser paces by
    /// its animation frames instead.
    void waitForNextFrame();

  private:
    engine::Engine& engine_;
    engine::Window& window_;
    const Options& options_;
    engine::FrameClock frameClock_;
    LevelWatcher watcher_;
    engine::SteadyPacingClock pacingClock_;
    engine::WindowPacer pacer_;
    std::optional<FpsTitle> fpsTitle_;
};

/// A WindowLoop to the end, held to the engine's target frame rate.
int playInWindow(engine::Engine& engine, engine::Window& window, const Options& options);

}  // namespace app
