/*
 * Drives the settings panel: each switch click flips one choice, saves it, applies it to the
 * engine and redraws all three switches. The start method reads the saved choices and subscribes
 * to the buttons, and settings_ is the one copy that both the switches and the saving work from.
 * While the panel is open, takesFinger claims every finger for it.
 */
#include "game/ui/settings_panel.h"

#include "engine/assets/settings_service.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/finger.h"
#include "engine/ui/ui_pointer.h"
#include "game/flow/game_sounds.h"

namespace game {

namespace {

// Label and button are handled apart, so a scene that sets only one of them still shows the state
// there.
void showSwitch(engine::Button* button, engine::Text* label, bool on, const engine::Color& onColor,
                const engine::Color& offColor) {
    if (label)
        label->setText(on ? "ON" : "OFF");
    if (!button)
        return;
    if (auto* image = button->sceneObject().getComponent<engine::Image>())
        image->setColor(on ? onColor : offColor);
}

}  // namespace

bool SettingsPanel::isOpen() const {
    return panel && panel->sceneObject().activeSelf();
}

void SettingsPanel::open() {
    if (panel)
        panel->sceneObject().setActive(true);
}

void SettingsPanel::close() {
    if (panel)
        panel->sceneObject().setActive(false);
}

// An open panel claims a finger wherever it lands, not just on its buttons. When closed,
// mayHitWithin only rules fingers out; buttonAt decides, and it must name the gear itself.
bool SettingsPanel::takesFinger(const engine::Finger& finger) const {
    if (isOpen())
        return true;
    const engine::UiPointer* pointer = engine::UiPointer::find(engine());
    // Most fingers land far from the gear: ruling that out first spares a search of every
    // canvas on each touch of the run.
    return pointer && openButton &&
           pointer->mayHitWithin(openButton->sceneObject(), finger.screenPosition) &&
           pointer->buttonAt(finger.screenPosition) == openButton.get();
}

void SettingsPanel::start() {
    // Applied before any click, so the engine's outputs match what the switches show from the
    // start.
    settings_ = ComfortSettings::read(engine());
    settings_.apply(engine());
    showChoices();
    if (openButton)
        openClicks_ = openButton->onClick().subscribe(*this, [this] {
            GameSounds::play(engine(), Sound::Button);
            open();
        });
    if (closeButton)
        closeClicks_ = closeButton->onClick().subscribe(*this, [this] {
            GameSounds::play(engine(), Sound::Button);
            close();
        });
    if (soundButton)
        soundClicks_ =
            soundButton->onClick().subscribe(*this, [this] { flip(&ComfortSettings::soundOn); });
    if (musicButton)
        musicClicks_ =
            musicButton->onClick().subscribe(*this, [this] { flip(&ComfortSettings::musicOn); });
    if (vibrationButton)
        vibrationClicks_ = vibrationButton->onClick().subscribe(
            *this, [this] { flip(&ComfortSettings::vibrationOn); });
}

// The member pointer names the choice, so one routine serves all three switches. Without a
// settings store the choice still takes effect but is not saved.
void SettingsPanel::flip(bool ComfortSettings::*choice) {
    settings_.*choice = !(settings_.*choice);
    if (engine::SettingsStore* store = engine::SettingsService::find(engine()))
        settings_.save(*store);
    settings_.apply(engine());
    showChoices();
    // After the switch: turning sound on is heard at once, turning it off is silent.
    GameSounds::play(engine(), Sound::Button);
}

// Redraws all three switches from settings_, so it has to follow any change to that struct.
void SettingsPanel::showChoices() {
    showSwitch(soundButton.get(), soundText.get(), settings_.soundOn, onColor, offColor);
    showSwitch(musicButton.get(), musicText.get(), settings_.musicOn, onColor, offColor);
    showSwitch(vibrationButton.get(), vibrationText.get(), settings_.vibrationOn, onColor,
               offColor);
}

}  // namespace game
