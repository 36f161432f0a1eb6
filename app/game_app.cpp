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

/// Runs the frames as the options say and saves the profile whatever the end; the exit code.
int playAndSave(engine::Engine& engine, engine::Window* window, ScreenshotSchedule& screenshots,
                const Options& options, engine::SettingsStore& store, std::ostream& out,
                std::ostream& err) {
    int result = kExitOk;
    try {
        if (window && !window->offscreen())
            result = playInWindow(engine, *window, options);
        else
            result = playFixedFrames(engine, window, screenshots, options, out, err);
    } catch (const engine::ContentError& e) {
        // Content read for a later level (a scene reload, a course) is as bad as at start-up.
        err << "hammer-run: " << e.what() << "\n";
        store.save();
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "hammer-run: " << e.what() << "\n";
        store.save();
        return kExitRuntimeError;
    }
    if (result != kExitOk) {
        store.save();
        return result;
    }
    // The profile is written on every change; saving once more leaves the file in place even
    // for a run that changed nothing.
    if (!store.save()) {
        err << "hammer-run: could not write " << store.filePath().string() << "\n";
        return kExitRuntimeError;
    }
    return kExitOk;
}

}  // namespace

int runGame(const Options& options, std::ostream& err) {
    return runGame(options, std::cout, err);
}

int runGame(const Options& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path contentDir = options.contentDir.value_or("content");
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        err << "hammer-run: content folder '" << contentDir.string() << "' does not exist\n";
        return kExitUsage;
    }
    const std::filesystem::path dataDir =
        options.dataDir.value_or(engine::SettingsStore::defaultDataDir());

    ScreenshotSchedule screenshots(options.screenshots);
    if (!screenshotsWithinRun(options, screenshots, err))
        return kExitUsage;
    // Held until the engine and its store are gone: a second game on this folder would write its
    // own profile over this one's.
    const engine::DataFolderLock dataLock(dataDir);
    if (dataLock.status() == engine::DataFolderLock::Status::Busy) {
        err << "hammer-run: " << dataLock.problem() << "\n";
        return kExitDataFolderBusy;
    }
    if (!dataLock.held())
        err << "hammer-run: warning: " << dataLock.problem() << "; playing without the lock\n";
    // The window outlives the engine, so the drawing backend is torn down while its GL context
    // still exists.
    std::unique_ptr<engine::Window> window = openWindow(options, screenshots, err);
    if (!screenshots.empty() && !window)
        return kExitRuntimeError;

    engine::Engine engine;
    engine::SettingsService* settings = addServices(engine, options, window.get(), dataDir, err);
    if (!settings)
        return kExitUsage;
    const RunProfile profile(settings->store(), engine.random());
    // A reward the last run left pending (it ended on the settlement panel) is credited as the
    // profile is read, before the first scene.
    reportRecoveredReward(engine);
    if (!addPlayers(engine, options, err))
        return kExitUsage;

    // Sound only where someone listens: a window run, not headless or screenshot runs.
    if (window && screenshots.empty())
        engine::Audio::of(engine).setOutput(engine::openAudioDevice(engine::Warnings::of(engine)));

    engine::ComponentRegistry registry;
    engine::ContentLibrary library(contentDir);
    try {
        installGame(engine, registry, library);
        engine.loadSceneNow(kFirstScene);
        showForPictures(engine, options);
    } catch (const std::exception& e) {
        // Bad or missing content, the goods table included: nothing can be played.
        err << "hammer-run: " << e.what() << "\n";
        return kExitUsage;
    }

    if (window) {
        engine.addSystem(std::make_unique<engine::RenderSystem>(engine, contentDir));
    }
    // Taps on panel buttons; harmless without a window, where nothing taps.
    engine::UiPointer::of(engine);

    return playAndSave(engine, window.get(), screenshots, options, settings->store(), out, err);
}

}  // namespace app
