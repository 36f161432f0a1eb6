#pragma once

#include <cstdint>

namespace engine {

/// Frame and physics-step timing, advanced only by Engine::tick.
class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    /// Seconds of game time since the engine started, at the start of this frame.
    double time() const { return time_; }
    /// Seconds this frame advanced by; inside a physics step, the fixed step.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    /// Frames begun so far; the first tick is frame 1.
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    /// Frames per second the game asks for (the platform may ignore it).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  private:
    friend class Engine;
    double time_ = 0.0;
    float deltaTime_ = 0.0f;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    int targetFrameRate_ = -1;
};

}  // namespace engine
