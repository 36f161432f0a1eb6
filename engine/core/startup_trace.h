#pragma once

#include <chrono>
#include <iosfwd>

#include "engine/core/engine.h"

namespace engine {

/// A timestamped line on `err` per phase of start-up, for seeing what the first picture waits
/// on: "startup   41.2 ms (+12.0)  cpu   63.5 ms  scene loaded". Wall time counts from when the
/// trace was made, CPU time from the start of the process (so it includes the dynamic loading
/// before main). Off unless HR_STARTUP_TRACE is set in the environment; off, a phase costs a
/// branch. It never writes to the events file: a traced run plays exactly as an untraced one.
class StartupTrace {
  public:
    explicit StartupTrace(std::ostream& err);
    StartupTrace(const StartupTrace&) = delete;
    StartupTrace& operator=(const StartupTrace&) = delete;

    bool on() const { return on_; }
    void phase(const char* name);

  private:
    std::ostream& err_;
    bool on_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};

/// Marks the steps of an engine's first frame in `trace`: the fixed steps, the update up to the
/// late update, and the drawing. Added after the render system, so its render hook runs once
/// the frame has been drawn.
class FirstFrameTrace : public EngineSystem {
  public:
    explicit FirstFrameTrace(StartupTrace& trace) : trace_(trace) {}

    void processInput() override;
    void afterLateUpdate() override;
    void render() override;

  private:
    StartupTrace& trace_;
    int framesSeen_ = 0;
};

}  // namespace engine
