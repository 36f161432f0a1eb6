#pragma once

namespace engine {

/// The handle of one blueprint generation, for `co_await generation(job)`: done once the
/// blueprint's particles are ready. Generation may finish inside the call that starts it.
class RopeGenerationJob {
  public:
    bool isDone() const { return done_; }
    /// Particles the blueprint holds once done.
    int particleCount() const { return particleCount_; }

  private:
    friend class RopeBlueprint;
    bool done_ = false;
    int particleCount_ = 0;
};

}  // namespace engine
