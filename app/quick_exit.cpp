/*
 * Tells whether the build has a sanitizer that needs a normal exit, and ends the process at once
 * after flushing its output.
 */
#include "app/quick_exit.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace app {

bool mayExitWithoutTearingDown() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

void exitWithoutTearingDown(int code, std::ostream& out, std::ostream& err) {
    out.flush();
    err.flush();
    // _Exit need not flush C streams, so text still buffered could be lost without this.
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace app
