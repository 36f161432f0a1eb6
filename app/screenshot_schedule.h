#pragma once

#include <iosfwd>
#include <vector>

#include "app/command_line.h"

namespace engine {
class RenderSystem;
}

namespace app {

/// The --screenshot requests of a run, taken in time order: after each frame, every request
/// whose time has come is written from what that frame drew.
class ScreenshotSchedule {
  public:
    explicit ScreenshotSchedule(std::vector<ScreenshotRequest> requests);

    bool empty() const { return pending_.empty(); }
    /// Game time of the last request (0 with none).
    double lastTime() const;
    /// Whether a request falls due at `gameTime`: the frame of that time has to be drawn.
    bool dueAt(double gameTime) const;
    /// Writes the requests due at `gameTime` from the frame just drawn. False (with a line on
    /// `err`) when a file cannot be written; the remaining requests stay pending.
    bool takeDue(double gameTime, engine::RenderSystem& renderer, std::ostream& err);

  private:
    std::vector<ScreenshotRequest> pending_;  // latest first, so the due ones pop off the back
};

}  // namespace app
