#include "engine/core/pause.h"

namespace engine {

void Pause::allow(bool allowed) {
    allowed_ = allowed;
    // Taking the permission back (the window closing) must not leave the game stuck.
    if (!allowed_)
        resume();
}

void Pause::pause(PauseCause cause) {
    if (!allowed_ || paused_)
        return;
    paused_ = true;
    cause_ = cause;
    onChanged.invoke(true);
}

void Pause::resume() {
    if (!paused_)
        return;
    paused_ = false;
    onChanged.invoke(false);
}

}  // namespace engine
