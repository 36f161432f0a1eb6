#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/haptic_device.h"

namespace engine {

/// The game's buzzes. Game code asks for a kind of buzz; the device the platform found (a game
/// pad's rumble on the desktop, the browser's vibration) plays it, and nothing happens where
/// there is none (headless runs, a desktop without a pad). The player can turn buzzes off.
///
///     Haptics::of(engine).lightImpact();
class Haptics : public EngineSystem {
  public:
    /// How long a light impact buzzes: long enough to feel on a phone, short enough not to blur
    /// into the next one when goods come in quick succession.
    static constexpr int kLightImpactMilliseconds = 15;
    /// A tap, not a shake: pad motors at full strength feel like a crash.
    static constexpr float kLightImpactStrength = 0.35f;

    /// Starts with the browser's vibration in a browser build, with no device elsewhere.
    Haptics();
    ~Haptics() override;

    /// The engine's haptics, added on first use.
    static Haptics& of(Engine& engine);
    /// The engine's haptics, or nullptr when none was added.
    static Haptics* find(const Engine& engine) { return engine.findSystem<Haptics>(); }

    /// The device buzzes go to from now on; null for none.
    void setDevice(std::unique_ptr<HapticDevice> device);
    bool hasDevice() const { return device_ != nullptr; }

    /// Off: every buzz is dropped before it reaches the device. On by default.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    /// A short, light buzz (a pick-up, a dollar, a thorn).
    void lightImpact();
    /// Light impacts let through so far (while enabled), whether or not a device took them:
    /// a headless run counts what a phone would have felt.
    int lightImpacts() const { return lightImpacts_; }

  private:
    std::unique_ptr<HapticDevice> device_;
    bool enabled_ = true;
    int lightImpacts_ = 0;
};

}  // namespace engine
