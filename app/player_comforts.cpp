/*
 * Connects a window and the player's devices to the engine, and opens panels for pictures. Pause
 * is the shared state: the window feeds it, and a listener kept in an engine system passes each
 * change on to the audio. The panels are looked up in the engine's current scene, so that scene
 * has to be loaded first.
 */
#include "app/player_comforts.h"

#include <memory>
#include <utility>

#include "app/command_line.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/pause.h"
#include "engine/kits/haptics/haptics.h"
#include "engine/platform/rumble.h"
#include "engine/platform/window.h"
#include "game/ui/pause_overlay.h"
#include "game/ui/settings_panel.h"

namespace app {

namespace {

/// Follows the engine's pause with the audio's, for as long as the engine runs.
class SoundsHeldWhilePaused : public engine::EngineSystem {
  public:
    explicit SoundsHeldWhilePaused(engine::Engine& engine) {
        listener_ = engine.pause().onChanged.subscribe(
            [&engine](bool paused) { engine::Audio::of(engine).setPaused(paused); });
    }

  private:
    // A member, so the subscription is held as long as the system the engine owns.
    engine::Subscription listener_;
};

}  // namespace

void holdSoundsWhilePaused(engine::Engine& engine) {
    // A second call finds the system and adds nothing, so one listener drives the audio.
    if (!engine.findSystem<SoundsHeldWhilePaused>())
        engine.addSystem(std::make_unique<SoundsHeldWhilePaused>(engine));
}

void showForPictures(engine::Engine& engine, const Options& options) {
    if (options.showSettings)
        if (auto* settings = engine.scene().findObjectOfType<game::SettingsPanel>(true))
            settings->open();
    if (options.showPause)
        if (auto* overlay = engine.scene().findObjectOfType<game::PauseOverlay>(true))
            overlay->showForPicture();
}

void connectPlayerComforts(engine::Engine& engine, engine::Window& window) {
    window.feedPause(engine.pause());
    holdSoundsWhilePaused(engine);
    // Only a pad that is there replaces what the engine has (a browser's vibration).
    if (auto rumble = engine::openRumble())
        engine::Haptics::of(engine).setDevice(std::move(rumble));
}

}  // namespace app
