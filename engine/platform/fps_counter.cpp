/*
 * Keeps a sliding window of frame end times, trimmed as each new one arrives, and takes the rate
 * from the oldest and newest.
 */
#include "engine/platform/fps_counter.h"

namespace engine {

void FpsCounter::frameEnded(double seconds) {
    ends_.push_back(seconds);
    // With a window of zero or more, the time just pushed has age 0 and stays, so front() never
    // meets an empty deque.
    while (ends_.size() > kMaxFrames || seconds - ends_.front() > windowSeconds_)
        ends_.pop_front();
}

double FpsCounter::fps() const {
    if (ends_.size() < 2)
        return 0.0;
    const double span = ends_.back() - ends_.front();
    if (span <= 0.0)
        return 0.0;
    // n frame ends bound n - 1 frames.
    return static_cast<double>(ends_.size() - 1) / span;
}

}  // namespace engine
