#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/comfort_settings.h"

namespace engine {
struct Finger;
}

namespace game {

/// The gear in the HUD's corner and the panel it opens: sound, music and vibration, each a
/// button that switches it on or off. Every switch is saved at once and sent to the engine's
/// outputs; the choices are read and applied again whenever a scene starts.
class SettingsPanel : public engine::Component {
  public:
    // Scene-set: openButton, panel, closeButton, soundButton, musicButton, vibrationButton and
    // their labels soundText, musicText, vibrationText.
    /// The gear; always shown.
    engine::Ref<engine::Button> openButton;
    /// The dimmed sheet that holds the panel; hidden until the gear is pressed.
    engine::Ref<engine::Image> panel;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Button> vibrationButton;
    engine::Ref<engine::Text> soundText;
    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Text> vibrationText;

    /// Colours of a switch that is on and one that is off.
    engine::Color onColor{0.18f, 0.69f, 0.29f, 1.0f};
    engine::Color offColor{0.45f, 0.47f, 0.5f, 1.0f};

    bool isOpen() const;
    void open();
    void close();
    const ComfortSettings& settings() const { return settings_; }

    /// Whether `finger` is meant for the settings rather than the game: the panel is open, or
    /// it touched the gear. Such a finger neither starts the run nor steers.
    bool takesFinger(const engine::Finger& finger) const;

    /// Reads and applies the saved choices and listens to the buttons. The panel starts as the
    /// scene has it (closed), or open when open() came first.
    void start() override;

  private:
    void flip(bool ComfortSettings::*choice);
    void showChoices();

    ComfortSettings settings_;
    engine::Subscription openClicks_;
    engine::Subscription closeClicks_;
    engine::Subscription soundClicks_;
    engine::Subscription musicClicks_;
    engine::Subscription vibrationClicks_;
};

}  // namespace game
