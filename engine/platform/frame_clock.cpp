#include "engine/platform/frame_clock.h"

namespace engine {

double FrameClock::frameStarted(Duration now) {
    const std::optional<Duration> last = last_;
    last_ = now;
    if (!last)
        return 0.0;
    const Duration gap = now - *last;
    // A clock that stepped back (it should not, but a suspended VM has been seen to) is no frame.
    if (gap <= Duration::zero())
        return 0.0;
    if (gap > kLongestFrame)
        return kFrameAfterGapSeconds;
    return std::chrono::duration<double>(gap).count();
}

}  // namespace engine
