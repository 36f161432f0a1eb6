#pragma once

#include <string_view>

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace game {

/// The player's sound, music and vibration choices, kept in the settings file beside the
/// profile as flat integers (1 on, 0 off; missing means on).
struct ComfortSettings {
    static constexpr std::string_view kSoundKey = "SoundOn";
    static constexpr std::string_view kMusicKey = "MusicOn";
    static constexpr std::string_view kVibrationKey = "VibrationOn";

    bool soundOn = true;
    bool musicOn = true;
    bool vibrationOn = true;

    /// What `store` holds; all on without a store (plain tests). Any value but 0 is on, so a
    /// hand-edited file cannot switch something off by accident.
    static ComfortSettings read(const engine::SettingsStore* store);
    /// The engine's settings file, as read().
    static ComfortSettings read(const engine::Engine& engine);
    /// Writes all three keys in one write; nothing is written when they are already stored so.
    void save(engine::SettingsStore& store) const;

    /// Sends the choices to the engine's outputs: haptics, and the audio's sounds and music.
    void apply(engine::Engine& engine) const;
};

}  // namespace game
