#include "app/player_comforts.h"

#include <utility>

#include "app/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/pause.h"
#include "engine/kits/haptics/haptics.h"
#include "engine/platform/rumble.h"
#include "engine/platform/window.h"
#include "game/ui/pause_overlay.h"
#include "game/ui/settings_panel.h"

namespace app {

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
    // Only a pad that is there replaces what the engine has (a browser's vibration).
    if (auto rumble = engine::openRumble())
        engine::Haptics::of(engine).setDevice(std::move(rumble));
}

}  // namespace app
