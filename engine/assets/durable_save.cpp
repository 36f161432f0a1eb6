#include "engine/assets/durable_save.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>

// The page owns the copy to IndexedDB (one at a time, another queued when a save lands during
// one); a page without it (the node build, a bare test page) simply keeps the file in memory.
// clang-format off: the body is JavaScript
EM_JS(void, hr_after_durable_save, (), {
    if (typeof Module != 'undefined' && typeof Module.hrAfterDurableSave == 'function')
        Module.hrAfterDurableSave();
});
// clang-format on
#endif

namespace engine {

void afterDurableSave() {
#ifdef __EMSCRIPTEN__
    hr_after_durable_save();
#endif
}

}  // namespace engine
