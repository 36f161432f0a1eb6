/*
 * Mirrors the engine's pause state on one sheet: enabling copies the current state, then a
 * subscription passes on each change.
 */
#include "game/ui/pause_overlay.h"

#include "engine/core/engine.h"
#include "engine/core/pause.h"
#include "engine/core/scene_object.h"

namespace game {

void PauseOverlay::showForPicture() {
    forPicture_ = true;
    show(true);
}

bool PauseOverlay::shown() const {
    return sheet && sheet->sceneObject().activeSelf();
}

void PauseOverlay::onEnable() {
    engine::Pause& pause = engine().pause();
    show(pause.paused());
    pauseListener_ = pause.onChanged.subscribe([this](bool paused) { show(paused); });
}

void PauseOverlay::onDisable() {
    pauseListener_.reset();
}

void PauseOverlay::show(bool shown) {
    // The picture flag is not cleared in this class, so once it is set a resume leaves the sheet
    // up.
    if (sheet)
        sheet->sceneObject().setActive(shown || forPicture_);
}

}  // namespace game
