#include "app/game_app.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <ostream>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/settings_service.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_file.h"
#include "engine/input/input_replay.h"
#include "engine/kits/analytics.h"
#include "engine/kits/event_log.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/user_model.h"

namespace app {

namespace {

constexpr const char* kFirstScene = "GameScene";

std::uint64_t seedFor(const Options& options) {
    if (options.seed)
        return *options.seed;
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int runGame(const Options& options, std::ostream& err) {
    const std::filesystem::path contentDir = options.contentDir.value_or("content");
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        err << "hammer-run: content folder '" << contentDir.string() << "' does not exist\n";
        return kExitUsage;
    }
    const std::filesystem::path dataDir =
        options.dataDir.value_or(engine::SettingsStore::defaultDataDir());

    engine::Engine engine;
    engine.setScreenSize(options.screen.width, options.screen.height);
    engine.random().seed(seedFor(options));

    auto& events =
        options.eventsFile
            ? engine.addSystem(std::make_unique<engine::EventLog>(engine, *options.eventsFile))
            : engine.addSystem(std::make_unique<engine::EventLog>(engine));
    if (!events.ok()) {
        err << "hammer-run: " << events.error() << "\n";
        return kExitUsage;
    }
    auto& settings = engine.addSystem(std::make_unique<engine::SettingsService>(dataDir));
    engine.addSystem(std::make_unique<engine::Analytics>(
        std::make_unique<engine::JsonLinesAnalyticsSink>(dataDir / "analytics.jsonl")));
    engine::TweenManager::of(engine);
    // The profile outlives every scene of this run and reads this run's store.
    UserModel::Configure(&settings.store(), &engine.random());
    UserModel::ResetInstance();
    struct ProfileRelease {
        ~ProfileRelease() {
            UserModel::ResetInstance();
            UserModel::Configure(nullptr, nullptr);
        }
    } profileRelease;

    if (options.inputFile) {
        // Recorded fingers and keys replace the person at the screen; the file is read whole
        // now, so a bad one stops the run before anything is loaded.
        try {
            engine::Input::of(engine).addSource(
                std::make_unique<engine::InputReplay>(*options.inputFile));
        } catch (const engine::InputFileError& e) {
            err << "hammer-run: " << e.what() << "\n";
            return kExitUsage;
        }
    }

    engine::ComponentRegistry registry;
    engine::ContentLibrary library(contentDir);
    try {
        installGame(engine, registry, library);
        engine.loadSceneNow(kFirstScene);
    } catch (const std::exception& e) {
        // Bad or missing content, the goods table included: nothing can be played.
        err << "hammer-run: " << e.what() << "\n";
        return kExitUsage;
    }

    if (!options.headless) {
        err << "hammer-run: no window backend yet; running headless\n";
    }
    const double seconds = options.seconds.value_or(kDefaultHeadlessSeconds);
    const auto frames = static_cast<long long>(std::llround(seconds / kHeadlessFrameSeconds));
    try {
        for (long long i = 0; i < frames; ++i)
            engine.tick(kHeadlessFrameSeconds);
    } catch (const std::exception& e) {
        err << "hammer-run: " << e.what() << "\n";
        settings.store().save();
        return kExitRuntimeError;
    }
    // The profile is written on every change; saving once more leaves the file in place even
    // for a run that changed nothing.
    if (!settings.store().save()) {
        err << "hammer-run: could not write " << settings.store().filePath().string() << "\n";
        return kExitRuntimeError;
    }
    return kExitOk;
}

}  // namespace app
