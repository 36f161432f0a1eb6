#pragma once

#include <iosfwd>
#include <memory>

#include "app/command_line.h"
#include "app/screenshot_schedule.h"

namespace engine {
class Engine;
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
/// 300 s of game time each are an error. Returns the exit code.
int playFixedFrames(engine::Engine& engine, engine::Window* window, ScreenshotSchedule& screenshots,
                    const Options& options, std::ostream& out, std::ostream& err);

/// Real-time frames in a visible window until it is closed (or --seconds of game time passed, or
/// --levels levels are over), held to the engine's target frame rate; with --show-fps the
/// window's title shows the rate measured.
int playInWindow(engine::Engine& engine, engine::Window& window, const Options& options);

}  // namespace app
