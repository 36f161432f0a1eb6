#pragma once

#include <cstddef>
#include <deque>

namespace engine {

/// Frames per second as a player would count them: the frames that ended within the last
/// `windowSeconds`, over the time they span. Old frames drop out as new ones come, so the
/// figure follows a change of pace within one window.
class FpsCounter {
  public:
    /// Frames kept at most: at an unpaced thousands of frames a second the figure is as good from
    /// the latest few thousand, and memory stays bounded.
    static constexpr std::size_t kMaxFrames = 4096;

    explicit FpsCounter(double windowSeconds = 1.0) : windowSeconds_(windowSeconds) {}

    /// A frame ended at `seconds` (any monotonic clock; not earlier than the last one).
    void frameEnded(double seconds);
    /// The measured rate; 0 until two frames were seen within the window.
    double fps() const;

  private:
    double windowSeconds_;
    std::deque<double> ends_;
};

}  // namespace engine
