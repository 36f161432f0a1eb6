#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

/// What the frame pacer waits on. The real one is the steady clock and the OS sleep; tests hand
/// in a clock of their own so that no test ever sleeps.
class PacingClock {
  public:
    using Duration = std::chrono::nanoseconds;
    virtual ~PacingClock() = default;
    /// Monotonic time since any fixed point.
    virtual Duration now() = 0;
    /// Gives the CPU away for about `duration`; may wake late, never much early.
    virtual void sleepFor(Duration duration) = 0;
    /// One short step of busy waiting.
    virtual void spin() = 0;
};

/// The steady clock, std::this_thread::sleep_for and std::this_thread::yield.
class SteadyPacingClock final : public PacingClock {
  public:
    Duration now() override;
    void sleepFor(Duration duration) override;
    void spin() override;
};

/// Who holds a window to its frame rate.
enum class PacingMode {
    /// Frames as fast as they come (no target), or as fast as the swap lets them.
    Unpaced,
    /// The display's refresh: the swap waits `swapInterval` refreshes, which is the target.
    Vsync,
    /// The pacer's own sleep against the clock.
    Timer,
};

struct PacingPlan {
    PacingMode mode = PacingMode::Unpaced;
    /// For the GL swap: 0 without vsync, else the refreshes one frame waits.
    int swapInterval = 0;
    friend bool operator==(const PacingPlan&, const PacingPlan&) = default;
};

/// How a window holds `targetFps` (0 or less: no target) on a display refreshing at
/// `refreshHz` (0: unknown) when vsync is `vsync`. The refresh does the work when it is a whole
/// multiple of the target, since a sleep never lands on the refresh as exactly; otherwise the
/// timer paces, and vsync still keeps the picture from tearing.
PacingPlan planPacing(int targetFps, int refreshHz, bool vsync);

/// Holds a real-time loop to a frame rate against absolute deadlines: frame n is due at
/// start + n / fps, so late wake-ups do not add up. It sleeps for all but the last
/// kSpinMargin of the wait and spins the rest, since a sleep can wake a millisecond late. A
/// loop that fell more than a frame behind (a stall, a slow load) starts a new schedule from
/// now instead of rushing the missed frames out.
///
/// Trusting vsync is checked: when the display is said to pace but frames come clearly faster
/// than the target over the first kVsyncProbe (drivers that accept a swap interval and ignore
/// it, virtual displays), the timer takes over.
class FramePacer {
  public:
    static constexpr PacingClock::Duration kSpinMargin = std::chrono::microseconds(1500);
    static constexpr PacingClock::Duration kVsyncProbe = std::chrono::milliseconds(500);

    explicit FramePacer(PacingClock& clock) : clock_(clock) {}

    /// The rate to hold and who holds it; a change starts a new schedule. Cheap when nothing
    /// changed, so it may be called every frame.
    void configure(int targetFps, PacingMode mode);
    /// Called once a frame after it was presented: returns when the next frame is due.
    void waitForNextFrame();

    /// Who paces now: the mode configured, or Timer once vsync was found not to pace.
    PacingMode mode() const { return mode_; }

  private:
    void waitOnTimer();
    void watchVsync();
    PacingClock::Duration deadline(std::int64_t frame) const;

    PacingClock& clock_;
    int targetFps_ = 0;
    PacingMode configured_ = PacingMode::Unpaced;
    PacingMode mode_ = PacingMode::Unpaced;
    bool started_ = false;
    bool vsyncChecked_ = false;
    PacingClock::Duration anchor_{};
    std::int64_t frame_ = 0;
};

}  // namespace engine
