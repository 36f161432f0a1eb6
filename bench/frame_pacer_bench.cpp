// The frame pacer on the real clock: how close to 60 frames a second it holds a loop whose
// frames take a few milliseconds of work, and how late its frames start at worst. This is the
// sleep-and-spin accuracy of the machine it runs on, apart from anything a renderer costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "engine/platform/frame_pacer.h"

namespace {

using engine::FramePacer;
using engine::PacingMode;
using engine::SteadyPacingClock;

/// Busy work standing in for a frame's simulation and drawing.
void work(SteadyPacingClock& clock, std::chrono::microseconds duration) {
    const auto until = clock.now() + duration;
    while (clock.now() < until) {
    }
}

// One iteration is one second of frames at 60; the counters say what rate it held.
void BM_PacedSecond(benchmark::State& state) {
    SteadyPacingClock clock;
    FramePacer pacer(clock);
    pacer.configure(60, PacingMode::Timer);
    const std::chrono::microseconds frameWork(state.range(0));
    double fpsSum = 0.0;
    double worstLateMs = 0.0;
    std::int64_t seconds = 0;
    pacer.waitForNextFrame();
    for (auto _ : state) {
        const auto start = clock.now();
        auto previous = start;
        for (int frame = 0; frame < 60; ++frame) {
            work(clock, frameWork);
            pacer.waitForNextFrame();
            const auto now = clock.now();
            const double late =
                std::chrono::duration<double, std::milli>(now - previous).count() - 1000.0 / 60;
            worstLateMs = std::max(worstLateMs, late);
            previous = now;
        }
        fpsSum += 60.0 / std::chrono::duration<double>(clock.now() - start).count();
        ++seconds;
    }
    state.counters["fps"] = fpsSum / static_cast<double>(seconds);
    state.counters["worst_frame_over_ms"] = worstLateMs;
}
BENCHMARK(BM_PacedSecond)
    ->Arg(0)
    ->Arg(5000)
    ->Arg(14000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
