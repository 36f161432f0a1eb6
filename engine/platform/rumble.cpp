/*
 * Finds a device that can rumble and wraps it as a HapticDevice, trying game controllers before
 * SDL's haptic devices. Each search starts its own SDL subsystem. On success the returned object
 * takes over both the open handle and that start, and its destructor gives them back; a search
 * that finds nothing undoes its start itself.
 */
#include "engine/platform/rumble.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// Clamped first, because converting a float beyond the range of Uint16 is undefined. The fraction
// is cut off: 0.5 gives 32767.5, then 32767.
Uint16 motorStrength(float strength) {
    const float clamped = std::clamp(strength, 0.0f, 1.0f);
    return static_cast<Uint16>(clamped * static_cast<float>(std::numeric_limits<Uint16>::max()));
}

// A negative length becomes 0; cast directly, -1 would turn into 4294967295.
Uint32 buzzLength(int milliseconds) {
    return static_cast<Uint32>(std::max(milliseconds, 0));
}

/// A game pad's own rumble: what most pads offer, including those SDL's haptic API misses.
class ControllerRumble : public HapticDevice {
  public:
    explicit ControllerRumble(SDL_GameController* pad) : pad_(pad) {}
    ~ControllerRumble() override {
        // The handle goes first, while the subsystem it belongs to is still running.
        SDL_GameControllerClose(pad_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // A copy would close the same pad and quit the subsystem a second time.
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    void buzz(float strength, int milliseconds) override {
        const Uint16 motor = motorStrength(strength);
        // The low and high frequency motors get the same strength. A new call replaces the rumble
        // still playing.
        SDL_GameControllerRumble(pad_, motor, motor, buzzLength(milliseconds));
    }

  private:
    SDL_GameController* pad_;
};

/// A force-feedback device SDL knows only through its haptic API (joysticks, some wheels).
class HapticRumble : public HapticDevice {
  public:
    explicit HapticRumble(SDL_Haptic* haptic) : haptic_(haptic) {}
    ~HapticRumble() override {
        SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    HapticRumble(const HapticRumble&) = delete;
    HapticRumble& operator=(const HapticRumble&) = delete;

    void buzz(float strength, int milliseconds) override {
        SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f), buzzLength(milliseconds));
    }

  private:
    SDL_Haptic* haptic_;
};

std::unique_ptr<HapticDevice> openControllerRumble() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad)
            continue;
        // The pad must be open before it can be asked; one without rumble is closed again and the
        // search moves on.
        if (SDL_GameControllerHasRumble(pad))
            return std::make_unique<ControllerRumble>(pad);
        SDL_GameControllerClose(pad);
    }
    // SDL counts subsystem starts, so this takes back only the one made above.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return nullptr;
}

std::unique_ptr<HapticDevice> openHapticRumble() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic)
            continue;
        // SDL_HapticRumblePlay needs a successful SDL_HapticRumbleInit, so a device that fails it
        // is passed over here.
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            return std::make_unique<HapticRumble>(haptic);
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

}  // namespace

std::unique_ptr<HapticDevice> openRumble() {
    if (auto pad = openControllerRumble())
        return pad;
    return openHapticRumble();
}

}  // namespace engine
