#pragma once

namespace engine {

/// Called once, right after the first frame a person can see was presented. A web page times
/// its start-up from navigation to this moment; elsewhere it does nothing.
void firstFrameShown();

}  // namespace engine
