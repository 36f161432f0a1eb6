// Frames drawn at 1080 x 1920 into an offscreen GLES window, the drawing alone and whole frames
// of play, of the test course (tests/fixtures/play/content over the game's content; argument 0)
// and of the game's own first level (argument 1), and the drawing against a minimal program
// that draws the same counts (BM_RenderVersusMinimal).
// Counters: draw calls, instanced batches and triangles per frame, frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/settings_service.h"
#include "engine/core/engine.h"
#include "engine/gl/render_system.h"
#include "engine/gl/shadow_map.h"
#include "engine/kits/analytics.h"
#include "engine/kits/event_log.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "render/minimal_frame.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr float kFrame = 1.0f / 60.0f;

/// The source tree: this file is bench/render_bench.cpp in it (CMake compiles it by its full
/// path).
fs::path sourceDir() {
    return fs::path(__FILE__).parent_path().parent_path();
}

/// Links every entry of `from` into `into`, except names already there.
void linkEntries(const fs::path& from, const fs::path& into) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = into / entry.path().filename();
        if (fs::exists(fs::symlink_status(target)))
            continue;
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), target);
        else
            fs::create_symlink(entry.path(), target);
    }
}

/// The test course laid over the game's content, and a data folder, for one bench run.
struct Scratch {
    fs::path root = fs::temp_directory_path() / ("hr_render_bench_" + std::to_string(::getpid()));
    fs::path content = root / "content";
    fs::path data = root / "data";
    explicit Scratch(bool shippedLevel) {
        fs::create_directories(content);
        fs::create_directories(data);
        if (!shippedLevel)
            linkEntries(sourceDir() / "tests/fixtures/play/content", content);
        linkEntries(sourceDir() / "content", content);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

/// The scene played the way the executable plays it, drawn into an offscreen window. A fresh
/// data folder, so the game's own content starts at its first level.
struct Course {
    Scratch scratch;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Engine> engine;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::ContentLibrary> library;
    engine::RenderSystem* renderer = nullptr;
    std::string error;

    explicit Course(bool shippedLevel) : scratch(shippedLevel) {
        window =
            engine::Window::open({.width = kWidth, .height = kHeight, .offscreen = true}, error);
        if (!window)
            return;
        engine = std::make_unique<engine::Engine>();
        engine::Engine& e = *engine;
        e.setScreenSize(window->drawableWidth(), window->drawableHeight());
        e.random().seed(1);
        e.addSystem(std::make_unique<engine::EventLog>(e));
        auto& settings = e.addSystem(std::make_unique<engine::SettingsService>(scratch.data));
        e.addSystem(std::make_unique<engine::Analytics>(
            std::make_unique<engine::JsonLinesAnalyticsSink>(scratch.data / "analytics.jsonl")));
        engine::TweenManager::of(e);
        UserModel::Configure(&settings.store(), &e.random());
        UserModel::ResetInstance();
        library = std::make_unique<engine::ContentLibrary>(scratch.content);
        app::installGame(e, registry, *library);
        e.loadSceneNow("GameScene");
        renderer = &e.addSystem(std::make_unique<engine::RenderSystem>(e, scratch.content));
        // Past the first frames' loading and glyph baking.
        for (int i = 0; i < 30; ++i)
            e.tick(kFrame);
        renderer->finish();
    }
    ~Course() {
        if (engine) {
            engine->scene().destroyAll();
            engine->scene().flushDestroyed();
        }
        engine.reset();  // the renderer's GL objects go while the context is there
        GameController::ins = nullptr;
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }
};

void reportFrameCounters(benchmark::State& state, const engine::RenderStats& stats) {
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["batches"] = stats.batches;
    state.counters["mesh_draws"] = stats.meshDraws;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same frame drawn again and again: the backend's own cost.
void BM_RenderFrame(benchmark::State& state) {
    Course course(state.range(0) != 0);
    if (!course.renderer) {
        state.SkipWithError(("no GLES 3 context: " + course.error).c_str());
        return;
    }
    for (auto _ : state) {
        course.renderer->render();
        course.renderer->finish();
    }
    reportFrameCounters(state, course.renderer->lastFrameStats());
}
BENCHMARK(BM_RenderFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime();

// Whole frames of play (game, physics, drawing) as the runner goes down the course.
void BM_PlayFrame(benchmark::State& state) {
    Course course(state.range(0) != 0);
    if (!course.renderer) {
        state.SkipWithError(("no GLES 3 context: " + course.error).c_str());
        return;
    }
    for (auto _ : state) {
        course.engine->tick(kFrame);
        course.renderer->finish();
    }
    reportFrameCounters(state, course.renderer->lastFrameStats());
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

/// The frame drawn again with every camera clearing to `color`, read back.
std::vector<std::uint8_t> frameOver(Course& course, const engine::Color& color) {
    std::vector<std::pair<engine::Camera*, engine::Color>> cameras;
    for (engine::Camera* camera : course.engine->scene().findObjectsOfType<engine::Camera>()) {
        cameras.emplace_back(camera, camera->backgroundColor());
        camera->setBackgroundColor(color);
    }
    course.renderer->render();
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels = course.renderer->readPixels(width, height);
    for (const auto& [camera, background] : cameras)
        camera->setBackgroundColor(background);
    return pixels;
}

/// Share of the screen the frame's draws cover: the pixels that keep their colour whatever the
/// cameras clear to.
double coveredShare(Course& course) {
    const std::vector<std::uint8_t> red = frameOver(course, engine::Color(1, 0, 0, 1));
    const std::vector<std::uint8_t> green = frameOver(course, engine::Color(0, 1, 0, 1));
    std::size_t same = 0;
    for (std::size_t i = 0; i + 3 < red.size(); i += 4)
        same += red[i] == green[i] && red[i + 1] == green[i + 1] && red[i + 2] == green[i + 2];
    return red.empty() ? 1.0 : static_cast<double>(same) / static_cast<double>(red.size() / 4);
}

/// The frame's counts, for the minimal program to draw as many.
bench::FrameShape shapeOf(const engine::RenderStats& stats, double coverage) {
    bench::FrameShape shape;
    shape.width = kWidth;
    shape.height = kHeight;
    shape.shadowSize = engine::kShadowMapSize;
    shape.shadowLayers = engine::kShadowCascades;
    shape.shadowDepthBits = engine::kShadowMapDepthBits;
    shape.shadowDraws = stats.shadowDrawCalls;
    shape.shadowTriangles = stats.shadowTriangles;
    shape.screenDraws = stats.drawCalls - stats.shadowDrawCalls;
    shape.screenTriangles = stats.triangles - stats.shadowTriangles;
    shape.textureBinds = stats.textureBinds;
    shape.screenCoverage = coverage;
    return shape;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Draw>
double wallMillis(Draw&& draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The game's frame against a minimal program drawing the same counts (bench/render/): the
// same draw calls and triangles into a shadow map of the same size and the screen, trivial
// shaders. Interleaved frames, each waited for; median wall time of each and their ratio
// (game / minimal; the goal is 1.1 at most).
void BM_RenderVersusMinimal(benchmark::State& state) {
    constexpr int kSamples = 41;
    Course course(state.range(0) != 0);
    if (!course.renderer) {
        state.SkipWithError(("no GLES 3 context: " + course.error).c_str());
        return;
    }
    const double coverage = coveredShare(course);
    course.renderer->render();
    course.renderer->finish();
    const engine::RenderStats stats = course.renderer->lastFrameStats();
    bench::MinimalFrame minimal(shapeOf(stats, coverage));
    if (!minimal.ok()) {
        state.SkipWithError("the minimal program's shaders did not build");
        return;
    }
    // A frame that drew nothing would be quick for the wrong reason.
    minimal.draw();
    if (!minimal.coversScreen()) {
        state.SkipWithError("the minimal frame did not cover the screen");
        return;
    }
    for (auto _ : state) {
        std::vector<double> game, least;
        for (int i = 0; i < kSamples; ++i) {
            game.push_back(wallMillis([&] {
                course.renderer->render();
                course.renderer->finish();
            }));
            least.push_back(wallMillis([&] {
                minimal.draw();
                course.renderer->finish();
            }));
        }
        state.SetIterationTime(median(game) * 1e-3);
        state.counters["game_ms"] = median(game);
        state.counters["minimal_ms"] = median(least);
        state.counters["ratio"] = median(game) / median(least);
    }
    reportFrameCounters(state, stats);
    state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
    state.counters["shadow_triangles"] = static_cast<double>(stats.shadowTriangles);
    state.counters["texture_binds"] = stats.textureBinds;
    state.counters["program_switches"] = stats.programSwitches;
    state.counters["screen_coverage"] = coverage;
}
BENCHMARK(BM_RenderVersusMinimal)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
