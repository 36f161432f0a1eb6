/*
 * Opens the window a run draws into and plays its frames in one of two ways. playFixedFrames
 * advances the engine by a constant step without waiting, until the frame budget, the level count
 * or a failed picture stops it. WindowLoop takes its frame lengths from a clock: each step polls
 * events, ticks, swaps and checks for the end, and the caller waits between steps. Both show the
 * engine to a LevelWatcher after a tick, which is how finished levels are counted.
 */
#include "app/frame_loops.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "app/autoplay_summary.h"
#include "app/game_app.h"
#include "app/player_comforts.h"
#include "engine/core/engine.h"
#include "engine/core/startup_trace.h"
#include "engine/gl/render_system.h"
#include "engine/input/input.h"
#include "engine/platform/first_frame.h"
#include "engine/platform/window.h"

namespace app {

namespace {

constexpr int kDesktopWindowWidth = 540;
constexpr int kDesktopWindowHeight = 960;
/// Game time a run asked for a number of levels gives each of them before it gives up: far more
/// than any course takes, so only a level that cannot end runs into it.
constexpr double kMaxSecondsPerLevel = 300.0;

// Without --levels this stays false, so such a run ends by its clock or its window instead.
bool allLevelsDone(const Options& options, const LevelWatcher& watcher) {
    return options.levels && watcher.finishedLevels() >= *options.levels;
}

/// While it lives, `renderer` draws only the frames `screenshots` will keep: nobody sees an
/// offscreen window, and a software driver spends most of a run drawing. The game still runs
/// every frame in full, so what it does is the same.
class PicturesOnlyDrawing {
  public:
    PicturesOnlyDrawing(engine::Engine& engine, engine::RenderSystem* renderer,
                        const ScreenshotSchedule& screenshots)
        : renderer_(renderer) {
        // The condition holds references to the engine and the schedule, so both must outlive this
        // object. A null renderer makes the whole object do nothing.
        if (renderer_)
            renderer_->drawOnlyWhen(
                [&engine, &screenshots] { return screenshots.dueAt(engine.time().time()); });
    }
    ~PicturesOnlyDrawing() {
        // The empty function replaces the lambda, whose references must not stay behind in a
        // renderer that lives on in the engine.
        if (renderer_)
            renderer_->drawOnlyWhen({});
    }
    PicturesOnlyDrawing(const PicturesOnlyDrawing&) = delete;
    PicturesOnlyDrawing& operator=(const PicturesOnlyDrawing&) = delete;

  private:
    engine::RenderSystem* renderer_;
};

}  // namespace

std::unique_ptr<engine::Window> openWindow(const Options& options,
                                           const ScreenshotSchedule& screenshots,
                                           std::ostream& err) {
    engine::WindowOptions wanted;
    std::string error;
    // Tested before `headless`, so a headless run that wants screenshots still gets its offscreen
    // window.
    if (!screenshots.empty()) {
        wanted.width = options.screen.width;
        wanted.height = options.screen.height;
        wanted.offscreen = true;
        auto window = engine::Window::open(wanted, error);
        if (!window)
            err << "hammer-run: cannot take screenshots: " << error << "\n";
        return window;
    }
    if (options.headless)
        return nullptr;
    wanted.width = options.screenGiven ? options.screen.width : kDesktopWindowWidth;
    wanted.height = options.screenGiven ? options.screen.height : kDesktopWindowHeight;
    auto window = engine::Window::open(wanted, error);
    if (!window)
        err << "hammer-run: " << error << "; playing headless\n";
    return window;
}

int playFixedFrames(engine::Engine& engine, engine::Window* window, ScreenshotSchedule& screenshots,
                    const Options& options, std::ostream& out, std::ostream& err,
                    engine::StartupTrace& trace) {
    double seconds = kDefaultHeadlessSeconds;
    // --seconds wins over everything else. Otherwise 2 levels give 600 s, or longer if the last
    // screenshot falls later.
    if (options.seconds)
        seconds = *options.seconds;
    else if (options.levels)
        seconds = std::max(kMaxSecondsPerLevel * *options.levels, screenshots.lastTime());
    else if (!screenshots.empty())
        seconds = screenshots.lastTime();
    const bool report = options.autoplay.has_value();
    LevelWatcher watcher;
    // Rounded because the float step is slightly more than 1/60: 10 s divided by it comes just
    // under 600, and truncating would lose a frame.
    const auto frames = static_cast<long long>(std::llround(seconds / kHeadlessFrameSeconds));
    engine::RenderSystem* renderer =
        window && !screenshots.empty() ? engine::RenderSystem::find(engine) : nullptr;
    const PicturesOnlyDrawing drawing(engine, renderer, screenshots);
    // A lone screenshot at time 0 makes `frames` 0; the second condition still plays the one frame
    // it needs.
    for (long long i = 0; i < frames || (i == 0 && !screenshots.empty()); ++i) {
        if (window)
            window->pollEvents(nullptr);  // an offscreen window has no person at it
        engine.tick(kHeadlessFrameSeconds);
        if (renderer) {
            // Noted before takeDue empties the schedule, so the phase is traced once, on the frame
            // that took the last picture, and not on later frames.
            const bool picturesPending = !screenshots.empty();
            if (!screenshots.takeDue(engine.time().time(), *renderer, err))
                return kExitRuntimeError;
            if (picturesPending && screenshots.empty())
                trace.phase("last picture written");
        }
        if (const std::optional<LevelReport> ended = watcher.afterFrame(engine)) {
            if (report)
                out << formatLevelReport(watcher.finishedLevels(), *ended) << std::endl;
            if (allLevelsDone(options, watcher))
                return kExitOk;
        }
    }
    // A run stopped by the clock ends mid-level; what it got to is still worth a line.
    if (report && watcher.current().layout)
        out << formatLevelReport(watcher.finishedLevels() + 1, watcher.current()) << std::endl;
    // Getting here with --levels means the time ran out first. That is a failure only when the
    // limit was the built-in one; with --seconds the clock was a requested end.
    if (options.levels && !options.seconds) {
        err << "hammer-run: " << watcher.finishedLevels() << " of " << *options.levels
            << " levels finished in " << seconds << " s of game time\n";
        return kExitRuntimeError;
    }
    return kExitOk;
}

// `pacer_` is given `pacingClock_`, so the clock must stay declared before it in the class.
WindowLoop::WindowLoop(engine::Engine& engine, engine::Window& window, const Options& options)
    : engine_(engine), window_(window), options_(options), pacer_(window, pacingClock_) {
    connectPlayerComforts(engine, window);
    if (options.showFps)
        fpsTitle_.emplace(engine::WindowOptions{}.title);
}

bool WindowLoop::step() {
    if (!window_.pollEvents(&engine::Input::of(engine_)))
        return false;
    // Done before the tick, so a resized window's new size already holds for the frame about to be
    // played.
    if (window_.drawableWidth() != engine_.screenWidth() ||
        window_.drawableHeight() != engine_.screenHeight())
        engine_.setScreenSize(window_.drawableWidth(), window_.drawableHeight());
    engine_.tick(static_cast<float>(frameClock_.frameStarted(pacingClock_.now())));
    window_.swap();
    // The count is 1 only after the first tick, and the swap comes first so that the report
    // follows the picture.
    if (engine_.time().frameCount() == 1)
        engine::firstFrameShown();
    if (fpsTitle_) {
        const double shownAt = std::chrono::duration<double>(pacingClock_.now()).count();
        if (const std::optional<std::string> title = fpsTitle_->frameEnded(shownAt))
            window_.setTitle(*title);
    }
    // Measured in game time, unlike the title's rate, which uses the pacing clock.
    if (options_.seconds && engine_.time().time() >= *options_.seconds)
        return false;
    // afterFrame stands first so the watcher sees the frame even without --levels; the count is
    // compared only when a level has just ended.
    return !(watcher_.afterFrame(engine_) && allLevelsDone(options_, watcher_));
}

void WindowLoop::waitForNextFrame() {
    pacer_.frameShown(engine_.time().targetFrameRate());
}

int playInWindow(engine::Engine& engine, engine::Window& window, const Options& options) {
    WindowLoop loop(engine, window, options);
    // The wait is skipped once step returns false, so a closed window ends the run without another
    // pause.
    while (loop.step())
        loop.waitForNextFrame();
    return kExitOk;
}

}  // namespace app
