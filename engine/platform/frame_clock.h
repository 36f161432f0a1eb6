#pragma once

#include <chrono>
#include <optional>

namespace engine {

/// Turns the times real frames start at into the game time each one covers. A gap far longer
/// than any frame (a hidden browser tab, which gets no animation frames; a minimised or dragged
/// window; the machine waking from sleep) counts as one ordinary frame, so the game carries on
/// where it was left instead of lurching ahead by the time nobody was looking.
class FrameClock {
  public:
    using Duration = std::chrono::nanoseconds;

    /// Longer than any frame a slow phone renders (4 fps), shorter than a glance away.
    static constexpr Duration kLongestFrame = std::chrono::milliseconds(250);
    /// What a frame after a long gap counts as: the rate the game is built for.
    static constexpr double kFrameAfterGapSeconds = 1.0 / 60.0;

    /// Seconds of game time for the frame starting at `now` (any monotonic clock); 0 for the
    /// first frame, which has nothing to measure from.
    double frameStarted(Duration now);

  private:
    std::optional<Duration> last_;
};

}  // namespace engine
