#include "engine/kits/haptics/haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Feature-checked: desktop browsers and iOS have no vibrate, and some throw when the page has not
// been touched yet; a buzz is never worth an error.
// clang-format off: the body is JavaScript
EM_JS(void, hr_vibrate, (int milliseconds), {
    try {
        if (typeof navigator != 'undefined' && typeof navigator.vibrate == 'function')
            navigator.vibrate(milliseconds);
    } catch (e) {
    }
});
// clang-format on
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
/// The page's vibration; browsers have no strength, only a length.
class BrowserVibration : public HapticDevice {
  public:
    void buzz(float /*strength*/, int milliseconds) override { hr_vibrate(milliseconds); }
};
#endif

std::unique_ptr<HapticDevice> platformDefaultDevice() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<BrowserVibration>();
#else
    // The desktop's pads are found by the platform once a window is open.
    return nullptr;
#endif
}

}  // namespace

Haptics::Haptics() : device_(platformDefaultDevice()) {}

Haptics::~Haptics() = default;

Haptics& Haptics::of(Engine& engine) {
    if (Haptics* haptics = find(engine))
        return *haptics;
    return engine.addSystem(std::make_unique<Haptics>());
}

void Haptics::setDevice(std::unique_ptr<HapticDevice> device) {
    device_ = std::move(device);
}

void Haptics::lightImpact() {
    if (!enabled_)
        return;
    ++lightImpacts_;
    if (device_)
        device_->buzz(kLightImpactStrength, kLightImpactMilliseconds);
}

}  // namespace engine
