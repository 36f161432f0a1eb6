#include "app/game_app.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>

#include "app/autoplay.h"
#include "app/frame_loops.h"
#include "app/install_game.h"
#include "app/player_comforts.h"
#include "app/quick_exit.h"
#include "app/screenshot_schedule.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/data_folder_lock.h"
#include "engine/assets/settings_service.h"
#include "engine/assets/settings_store.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/startup_trace.h"
#include "engine/core/warnings.h"
#include "engine/gl/render_system.h"
#include "engine/input/input.h"
#include "engine/input/input_file.h"
#include "engine/input/input_replay.h"
#include "engine/kits/analytics.h"
#include "engine/kits/event_log.h"
#include "engine/platform/sdl_audio_output.h"
#include "engine/platform/window.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_pointer.h"
#include "game/flow/profile_gold.h"
#include "game/flow/user_model.h"

namespace app {

using game::reportRecoveredReward;
using game::UserModel;

namespace {

constexpr const char* kFirstScene = "GameScene";

std::uint64_t seedFor(const Options& options) {
    if (options.seed)
        return *options.seed;
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

/// False, said on `err`, when the options ask for screenshots after the run has ended.
bool screenshotsWithinRun(const Options& options, const ScreenshotSchedule& screenshots,
                          std::ostream& err) {
    if (options.seconds && *options.seconds + 1e-9 < screenshots.lastTime()) {
        err << "hammer-run: a screenshot at " << screenshots.lastTime()
            << " s falls after the end of the run at " << *options.seconds << " s\n";
        return false;
    }
    return true;
}

/// The screen, the random seed and the services every scene expects; nullptr, said on `err`,
/// when the events file cannot be written.
engine::SettingsService* addServices(engine::Engine& engine, const Options& options,
                                     const engine::Window* window,
                                     const std::filesystem::path& dataDir, std::ostream& err) {
    if (window)
        engine.setScreenSize(window->drawableWidth(), window->drawableHeight());
    else
        engine.setScreenSize(options.screen.width, options.screen.height);
    engine.random().seed(seedFor(options));

    auto& events =
        options.eventsFile
            ? engine.addSystem(std::make_unique<engine::EventLog>(engine, *options.eventsFile))
            : engine.addSystem(std::make_unique<engine::EventLog>(engine));
    if (!events.ok()) {
        err << "hammer-run: " << events.error() << "\n";
        return nullptr;
    }
    auto& settings = engine.addSystem(std::make_unique<engine::SettingsService>(dataDir));
    engine.addSystem(std::make_unique<engine::Analytics>(
        std::make_unique<engine::JsonLinesAnalyticsSink>(dataDir / "analytics.jsonl")));
    engine::TweenManager::of(engine);
    return &settings;
}

}  // namespace

/// The profile outlives every scene of this run and reads this run's store.
class RunProfile {
  public:
    RunProfile(engine::SettingsStore& store, engine::Random& random) {
        UserModel::Configure(&store, &random);
        UserModel::ResetInstance();
    }
    ~RunProfile() {
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }
    RunProfile(const RunProfile&) = delete;
    RunProfile& operator=(const RunProfile&) = delete;
};

namespace {

/// Who plays: a recorded replay, then the built-in player. False, said on `err`, for a bad
/// replay file.
bool addPlayers(engine::Engine& engine, const Options& options, std::ostream& err) {
    if (options.inputFile) {
        // Recorded fingers and keys replace the person at the screen; the file is read whole
        // now, so a bad one stops the run before anything is loaded.
        try {
            engine::Input::of(engine).addSource(
                std::make_unique<engine::InputReplay>(*options.inputFile));
        } catch (const engine::InputFileError& e) {
            err << "hammer-run: " << e.what() << "\n";
            return false;
        }
    }

    if (options.autoplay) {
        // The built-in player's finger comes after any recorded one, as a second hand would.
        engine::Input::of(engine).addSource(std::make_unique<Autoplay>(engine, *options.autoplay));
    }
    return true;
}

/// What `play` returns, or the exit code of what it threw, said on `err`.
template <typename Play>
int guarded(Play&& play, std::ostream& err) {
    try {
        return play();
    } catch (const engine::ContentError& e) {
        // Content read for a later level (a scene reload, a course) is as bad as at start-up.
        err << "hammer-run: " << e.what() << "\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "hammer-run: " << e.what() << "\n";
        return kExitRuntimeError;
    }
}

}  // namespace

int runGame(const Options& options, std::ostream& err, RunEnd end) {
    return runGame(options, std::cout, err, end);
}

int runGame(const Options& options, std::ostream& out, std::ostream& err, RunEnd end) {
    engine::StartupTrace trace(err);
    int code = kExitOk;
    {
        GameSession session(options, out, err, &trace);
        if (session.ready()) {
            if (session.playsInWindow()) {
                while (session.step())
                    session.waitForNextFrame();
            } else {
                session.playToEnd();
            }
        }
        code = session.finish();
        trace.phase("finished");
        if (end == RunEnd::ExitAfterPictures && code == kExitOk && session.tookAllPictures() &&
            mayExitWithoutTearingDown() && session.settleBeforeExit()) {
            trace.phase("exiting without tearing down");
            exitWithoutTearingDown(code, out, err);
        }
    }
    trace.phase("torn down");
    return code;
}

GameSession::GameSession(const Options& options, std::ostream& out, std::ostream& err,
                         engine::StartupTrace* trace)
    : options_(options),
      out_(out),
      err_(err),
      ownTrace_(trace ? nullptr : std::make_unique<engine::StartupTrace>(err)),
      trace_(trace ? *trace : *ownTrace_),
      screenshots_(options.screenshots) {
    setUp();
}

GameSession::~GameSession() = default;

void GameSession::setUp() {
    contentDir_ = options_.contentDir.value_or("content");
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir_, ec)) {
        err_ << "hammer-run: content folder '" << contentDir_.string() << "' does not exist\n";
        exitCode_ = kExitUsage;
        return;
    }
    const std::filesystem::path dataDir =
        options_.dataDir.value_or(engine::SettingsStore::defaultDataDir());

    if (!screenshotsWithinRun(options_, screenshots_, err_)) {
        exitCode_ = kExitUsage;
        return;
    }
    // Held until the engine and its store are gone: a second game on this folder would write its
    // own profile over this one's.
    dataLock_ = std::make_unique<engine::DataFolderLock>(dataDir);
    if (dataLock_->status() == engine::DataFolderLock::Status::Busy) {
        err_ << "hammer-run: " << dataLock_->problem() << "\n";
        exitCode_ = kExitDataFolderBusy;
        return;
    }
    if (!dataLock_->held())
        err_ << "hammer-run: warning: " << dataLock_->problem() << "; playing without the lock\n";
    trace_.phase("data folder locked");
    window_ = openWindow(options_, screenshots_, err_);
    trace_.phase("window open");
    if (!screenshots_.empty() && !window_) {
        exitCode_ = kExitRuntimeError;
        return;
    }

    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& engine = *engine_;
    settings_ = addServices(engine, options_, window_.get(), dataDir, err_);
    if (!settings_) {
        exitCode_ = kExitUsage;
        return;
    }
    trace_.phase("services added");
    profile_ = std::make_unique<RunProfile>(settings_->store(), engine.random());
    // A reward the last run left pending (it ended on the settlement panel) is credited as the
    // profile is read, before the first scene.
    reportRecoveredReward(engine);
    if (!addPlayers(engine, options_, err_)) {
        exitCode_ = kExitUsage;
        return;
    }

    // Sound only where someone listens: a window run, not headless or screenshot runs.
    if (window_ && screenshots_.empty())
        engine::Audio::of(engine).setOutput(engine::openAudioDevice(engine::Warnings::of(engine)));

    registry_ = std::make_unique<engine::ComponentRegistry>();
    library_ = std::make_unique<engine::ContentLibrary>(contentDir_);
    try {
        trace_.phase("profile read");
        installGame(engine, *registry_, *library_);
        trace_.phase("game installed");
        engine.loadSceneNow(kFirstScene);
        showForPictures(engine, options_);
        trace_.phase("first scene loaded");
    } catch (const std::exception& e) {
        // Bad or missing content, the goods table included: nothing can be played.
        err_ << "hammer-run: " << e.what() << "\n";
        exitCode_ = kExitUsage;
        return;
    }

    if (window_) {
        engine.addSystem(std::make_unique<engine::RenderSystem>(engine, contentDir_));
        trace_.phase("renderer made");
    }
    if (trace_.on())
        engine.addSystem(std::make_unique<engine::FirstFrameTrace>(trace_));
    // Taps on panel buttons; harmless without a window, where nothing taps.
    engine::UiPointer::of(engine);
    setUpDone_ = true;
}

bool GameSession::playsInWindow() const {
    return setUpDone_ && ready() && window_ && !window_->offscreen();
}

bool GameSession::step() {
    if (!playsInWindow())
        return false;
    if (!windowLoop_)
        windowLoop_ = std::make_unique<WindowLoop>(*engine_, *window_, options_);
    bool more = false;
    const int code = guarded(
        [&] {
            more = windowLoop_->step();
            return kExitOk;
        },
        err_);
    if (code != kExitOk) {
        exitCode_ = code;
        return false;
    }
    return more;
}

void GameSession::waitForNextFrame() {
    if (windowLoop_)
        windowLoop_->waitForNextFrame();
}

void GameSession::playToEnd() {
    if (!setUpDone_ || !ready() || playsInWindow())
        return;
    exitCode_ = guarded(
        [&] {
            return playFixedFrames(*engine_, window_.get(), screenshots_, options_, out_, err_,
                                   trace_);
        },
        err_);
}

bool GameSession::tookAllPictures() const {
    return setUpDone_ && window_ && window_->offscreen() && screenshots_.empty();
}

bool GameSession::settleBeforeExit() {
    if (!engine_)
        return false;
    engine_->saveStateThenWriteRecords();
    return !engine_->hasUnsavedState();
}

int GameSession::finish() {
    // A run that never started playing leaves the profile as it found it.
    if (!setUpDone_)
        return exitCode_.value_or(kExitOk);
    engine::SettingsStore& store = settings_->store();
    const int result = exitCode_.value_or(kExitOk);
    if (result != kExitOk) {
        store.save();
        return result;
    }
    // The profile is written at the end of every frame that changed it; a first run that changed
    // nothing, or one whose last write failed, writes it here, so the file is in place however
    // the run went.
    if (!store.fileIsCurrent() && !store.save()) {
        err_ << "hammer-run: could not write " << store.filePath().string() << "\n";
        return kExitRuntimeError;
    }
    return kExitOk;
}

}  // namespace app
