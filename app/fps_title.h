#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/platform/fps_counter.h"

namespace app {

/// The window title `--show-fps` keeps up to date: the game's name and the measured frame rate,
/// changed about twice a second, since a figure that changes every frame cannot be read.
class FpsTitle {
  public:
    static constexpr double kRefreshSeconds = 0.5;

    explicit FpsTitle(std::string name) : name_(std::move(name)) {}

    /// Counts a frame that ended at `seconds` of real time; the title to show now, when it is
    /// time to change it.
    std::optional<std::string> frameEnded(double seconds);

    /// "Hammer Run - 59.9 fps".
    static std::string format(const std::string& name, double fps);

  private:
    std::string name_;
    engine::FpsCounter counter_;
    std::optional<double> lastShown_;
};

}  // namespace app
