// The game's first picture against the least a program does for one on the same platform.
//
// Both run as child processes, interleaved (the order swaps every round), offscreen through
// SDL's offscreen driver on Mesa's software GLES 3:
//   game      hammer-run --screenshot F@0 --screen WxH --seed 1 with a fresh data folder: the
//             run ends after its last picture, so this is start-up, one frame and the PNG;
//   baseline  first-frame-baseline F WxH (bench/programs/): opens the same kind of window and
//             context, clears, reads back and writes the PNG with the engine's writer.
// Counters: the median wall and CPU seconds of each and their ratios (game / baseline; the
// goal is 1.2 at most at 1080 x 1920). Arguments: width, height.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 15;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_FirstFrame(benchmark::State& state) {
    const std::string width = std::to_string(state.range(0));
    const std::string height = std::to_string(state.range(1));
    const fs::path scratch =
        fs::temp_directory_path() / ("hr_startup_bench_" + std::to_string(::getpid()));
    const fs::path content = fs::path(__FILE__).parent_path().parent_path() / "content";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (auto _ : state) {
        std::vector<double> gameWall, gameCpu, baseWall, baseCpu;
        for (int round = 0; round < kRounds; ++round) {
            fs::remove_all(scratch);
            fs::create_directories(scratch / "data");
            const std::vector<std::string> game = {HR_GAME_BINARY,
                                                   "--screenshot",
                                                   (scratch / "game.png").string() + "@0",
                                                   "--screen",
                                                   width + "x" + height,
                                                   "--seed",
                                                   "1",
                                                   "--data-dir",
                                                   (scratch / "data").string(),
                                                   "--content",
                                                   content.string()};
            const std::vector<std::string> baseline = {
                HR_BASELINE_BINARY, (scratch / "baseline.png").string(), width, height};
            for (int side = 0; side < 2; ++side) {
                const bool gameNow = (side == 0) == (round % 2 == 0);
                const fs::path picture = scratch / (gameNow ? "game.png" : "baseline.png");
                const auto run = bench::runChild(gameNow ? game : baseline);
                // A run that could not draw ends well too, having said so on stderr.
                if (!run || !fs::exists(picture)) {
                    state.SkipWithError(gameNow ? "hammer-run failed" : "the baseline failed");
                    fs::remove_all(scratch);
                    return;
                }
                (gameNow ? gameWall : baseWall).push_back(run->wallSeconds);
                (gameNow ? gameCpu : baseCpu).push_back(run->cpuSeconds);
            }
        }
        const double gw = median(gameWall);
        const double bw = median(baseWall);
        state.SetIterationTime(gw);
        state.counters["game_wall_ms"] = gw * 1e3;
        state.counters["baseline_wall_ms"] = bw * 1e3;
        state.counters["wall_ratio"] = gw / bw;
        state.counters["game_cpu_ms"] = median(gameCpu) * 1e3;
        state.counters["baseline_cpu_ms"] = median(baseCpu) * 1e3;
        state.counters["cpu_ratio"] = median(gameCpu) / median(baseCpu);
    }
    fs::remove_all(scratch);
}
BENCHMARK(BM_FirstFrame)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
