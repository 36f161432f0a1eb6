// Four autoplayed levels headless, as `hammer-run --headless --autoplay --levels 4` plays them:
// wall time against the game time the run covers (counter game_to_wall: how many times faster
// than real time), and the process's peak resident memory afterwards.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/game_app.h"

namespace {

namespace fs = std::filesystem;

/// Game seconds the run covered: the "t" of the last line of its events file.
double lastEventTime(const fs::path& events) {
    std::ifstream in(events);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    const auto at = last.find("\"t\":");
    return at == std::string::npos ? 0.0 : std::stod(last.substr(at + 4));
}

void BM_AutoplayFourLevels(benchmark::State& state) {
    const fs::path scratch =
        fs::temp_directory_path() / ("hr_autoplay_bench_" + std::to_string(::getpid()));
    const fs::path source = fs::path(__FILE__).parent_path().parent_path();
    double gameSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        app::Options options;
        options.headless = true;
        options.autoplay = app::AutoplayPolicy::Better;
        options.levels = 4;
        options.seed = 1;
        options.dataDir = scratch / "data";
        options.contentDir = source / "content";
        options.eventsFile = scratch / "events.jsonl";
        std::ostringstream out;
        std::ostringstream err;
        state.ResumeTiming();
        const int code = app::runGame(options, out, err);
        state.PauseTiming();
        if (code != app::kExitOk) {
            state.SkipWithError(("the run failed: " + err.str()).c_str());
            break;
        }
        gameSeconds += lastEventTime(*options.eventsFile);
        ++runs;
        state.ResumeTiming();
    }
    fs::remove_all(scratch);
    if (runs == 0)
        return;
    state.counters["game_seconds"] = gameSeconds / runs;
    // Game seconds per wall second: the goal is at least 300.
    state.counters["game_to_wall"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayFourLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
