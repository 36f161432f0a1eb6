#include "engine/platform/first_frame.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>

// clang-format off: the body is JavaScript
EM_JS(void, hr_first_frame_shown, (), {
    if (typeof Module != 'undefined' && typeof Module.hrFirstFrameShown == 'function')
        Module.hrFirstFrameShown();
});
// clang-format on
#endif

namespace engine {

void firstFrameShown() {
#ifdef __EMSCRIPTEN__
    hr_first_frame_shown();
#endif
}

}  // namespace engine
