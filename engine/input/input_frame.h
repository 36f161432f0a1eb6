#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

/// One reported state of a finger: where it is (reference units, see TouchSpace), and whether it
/// touches the screen. A sample with `down` false lifts the finger at that point.
struct FingerSample {
    int id = 0;
    Vec2 position{0, 0};
    bool down = true;

    friend bool operator==(const FingerSample&, const FingerSample&) = default;
};

/// What one frame's input was, in the order it happened: the finger samples and key changes
/// that, pushed into an Input, give exactly the events of that frame. Replay files hold one per
/// line (see input_file.h).
struct InputFrame {
    /// The engine's frame number (the first tick is frame 1).
    std::int64_t frame = 0;
    std::vector<FingerSample> fingers;
    /// Keys that went down in this frame.
    std::vector<Key> keysDown;
    /// Keys that came up in this frame.
    std::vector<Key> keysUp;

    bool empty() const { return fingers.empty() && keysDown.empty() && keysUp.empty(); }
    friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

}  // namespace engine
