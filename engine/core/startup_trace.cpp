/*
 * Prints one line per start-up phase with the time since the trace began, the time since the
 * previous line and the CPU time used. FirstFrameTrace calls phase from the engine's hooks, so
 * each line marks the end of the work it names.
 */
#include "engine/core/startup_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace engine {

namespace {

double processCpuMilliseconds() {
    timespec now{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return 0.0;
    // Seconds and nanoseconds both become milliseconds: 1 s and 500000000 ns give 1500.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double millisecondsBetween(std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

StartupTrace::StartupTrace(std::ostream& err)
    : err_(err),
      on_(std::getenv("HR_STARTUP_TRACE") != nullptr),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {
    phase("trace started");
}

void StartupTrace::phase(const char* name) {
    if (!on_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A longer line is cut to 159 characters, losing its newline with the end of the name.
    char line[160];
    std::snprintf(line, sizeof line, "startup %8.2f ms (+%7.2f)  cpu %8.2f ms  %s\n",
                  millisecondsBetween(start_, now), millisecondsBetween(last_, now),
                  processCpuMilliseconds(), name);
    err_ << line << std::flush;
    last_ = now;
}

void FirstFrameTrace::processInput() {
    if (framesSeen_ == 0)
        trace_.phase("first frame: starts and fixed steps");
}

void FirstFrameTrace::afterLateUpdate() {
    if (framesSeen_ == 0)
        trace_.phase("first frame: input, update, late update");
}

void FirstFrameTrace::render() {
    // Counted here only, so all three hooks see 0 throughout the first frame.
    if (framesSeen_++ == 0)
        trace_.phase("first frame: drawn");
}

}  // namespace engine
