// Autoplayed levels headless, as `hammer-run --headless --autoplay --levels N --seed 1` plays
// them, in this process, one run per repetition (look at the medians).
//
// BM_Autoplay/N counters:
//   game_seconds          game time the run covered
//   times_real_time       game seconds per wall second (the goal is 1000 at 16 levels)
//   cpu_seconds           process CPU time of the run
//   bullet_step_seconds   of it, inside Bullet's stepSimulation (the physics room's counter)
//   bullet_query_seconds  inside the Bullet calls of queries (rays, probes, sweeps)
//   cpu_to_bullet_step    cpu_seconds / bullet_step_seconds (the goal is 1.3 at most)
//   cpu_to_bullet         cpu_seconds / (step + query seconds)
//   wall_to_bullet_step   wall seconds / bullet_step_seconds (both wall clocks)
//   cpu_share             cpu_seconds / wall seconds: near 1 on a quiet core, when the two
//                         ratios agree
//
// BM_PeakRss/N runs the hammer-run executable itself as a child and reports its peak resident
// memory (VmHWM, from wait4): the goal is under 32 MiB at 64 levels, and no higher than at 16.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    return fs::path(__FILE__).parent_path().parent_path();
}

/// A fresh folder for one run, gone afterwards.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct RunFigures {
    double gameSeconds = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    engine::PhysicsStats physics;
};

std::optional<RunFigures> playLevels(int levels, std::string& error) {
    const ScratchDir scratch("hr_autoplay_bench");
    app::Options options;
    options.headless = true;
    options.autoplay = app::AutoplayPolicy::Better;
    options.levels = levels;
    options.seed = 1;
    options.dataDir = scratch.path / "data";
    options.contentDir = sourceDir() / "content";
    std::ostringstream out;
    std::ostringstream err;
    RunFigures figures;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    app::GameSession session(options, out, err);
    if (session.ready())
        session.playToEnd();
    // The counters are read before finish(): the engine is still there, and the profile's last
    // write is not physics.
    if (const engine::Engine* e = session.engine()) {
        figures.gameSeconds = e->time().time();
        if (const engine::PhysicsWorld* physics = engine::PhysicsWorld::find(*e))
            figures.physics = physics->stats();
    }
    const int code = session.finish();
    figures.cpuSeconds = processCpuSeconds() - cpuStart;
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (code != app::kExitOk) {
        error = "the run failed: " + err.str();
        return std::nullopt;
    }
    return figures;
}

void BM_Autoplay(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    RunFigures last;
    for (auto _ : state) {
        std::string error;
        const std::optional<RunFigures> figures = playLevels(levels, error);
        if (!figures) {
            state.SkipWithError(error.c_str());
            return;
        }
        last = *figures;
        state.SetIterationTime(figures->wallSeconds);
    }
    const double bullet = last.physics.stepSeconds + last.physics.querySeconds;
    state.counters["game_seconds"] = last.gameSeconds;
    state.counters["times_real_time"] = last.gameSeconds / last.wallSeconds;
    state.counters["cpu_seconds"] = last.cpuSeconds;
    state.counters["bullet_step_seconds"] = last.physics.stepSeconds;
    state.counters["bullet_query_seconds"] = last.physics.querySeconds;
    state.counters["bullet_queries"] = static_cast<double>(last.physics.queries);
    state.counters["cpu_to_bullet_step"] =
        last.physics.stepSeconds > 0 ? last.cpuSeconds / last.physics.stepSeconds : 0.0;
    state.counters["cpu_to_bullet"] = bullet > 0 ? last.cpuSeconds / bullet : 0.0;
    // The physics counter reads the wall clock (cheap enough to leave on); on a core that other
    // work shares, it counts the waits too, and the wall ratio is the one to read.
    state.counters["wall_to_bullet_step"] =
        last.physics.stepSeconds > 0 ? last.wallSeconds / last.physics.stepSeconds : 0.0;
    state.counters["cpu_share"] = last.cpuSeconds / last.wallSeconds;
}
// One run per repetition: a 16-level run takes seconds, and the medians are what to quote.
BENCHMARK(BM_Autoplay)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PeakRss(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    double peakMib = 0;
    for (auto _ : state) {
        const ScratchDir scratch("hr_peak_rss_bench");
        const std::optional<bench::ChildRun> run = bench::runChild(
            {HR_GAME_BINARY, "--headless", "--autoplay", "--levels", std::to_string(levels),
             "--seed", "1", "--data-dir", (scratch.path / "data").string(), "--content",
             (sourceDir() / "content").string()});
        if (!run) {
            state.SkipWithError("hammer-run failed");
            return;
        }
        peakMib = static_cast<double>(run->peakKib) / 1024.0;
    }
    state.counters["peak_rss_mib"] = peakMib;
}
BENCHMARK(BM_PeakRss)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
