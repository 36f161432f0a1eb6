#include "engine/kits/haptics/haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>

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

namespace engine::haptics {

void lightImpact() {
#ifdef __EMSCRIPTEN__
    hr_vibrate(kLightImpactMilliseconds);
#endif
}

}  // namespace engine::haptics
