/*
 * Carries the three switches between the settings store and the engine. Reading and saving leave
 * the outputs alone, and apply stores nothing, so a changed choice needs both save and apply.
 */
#include "game/ui/comfort_settings.h"

#include "engine/assets/settings_service.h"
#include "engine/assets/settings_store.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/kits/haptics/haptics.h"

namespace game {

namespace {

bool readFlag(const engine::SettingsStore& store, std::string_view key) {
    // The fallback 1 turns a missing key on; a stored 2 or -1 also reads as on.
    return store.getInt(key, 1) != 0;
}

}  // namespace

ComfortSettings ComfortSettings::read(const engine::SettingsStore* store) {
    ComfortSettings settings;
    if (!store)
        return settings;
    settings.soundOn = readFlag(*store, kSoundKey);
    settings.musicOn = readFlag(*store, kMusicKey);
    settings.vibrationOn = readFlag(*store, kVibrationKey);
    return settings;
}

ComfortSettings ComfortSettings::read(const engine::Engine& engine) {
    // A null result is passed on and yields the all-on defaults.
    return read(engine::SettingsService::find(engine));
}

void ComfortSettings::save(engine::SettingsStore& store) const {
    store.apply(engine::SettingsChanges()
                    .set(kSoundKey, soundOn ? 1 : 0)
                    .set(kMusicKey, musicOn ? 1 : 0)
                    .set(kVibrationKey, vibrationOn ? 1 : 0));
}

void ComfortSettings::apply(engine::Engine& engine) const {
    engine::Haptics::of(engine).setEnabled(vibrationOn);
    engine::Audio& audio = engine::Audio::of(engine);
    audio.setSoundsOn(soundOn);
    audio.setMusicOn(musicOn);
}

}  // namespace game
