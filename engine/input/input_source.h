#pragma once

#include <cstdint>

namespace engine {

class Input;

/// Something that brings fingers and keys into the engine at the input step: a script (tests), a
/// replay file, or a platform backend that polls its own device.
class InputSource {
  public:
    virtual ~InputSource() = default;
    /// Frame step 4, before the frame's input is turned into events: push this frame's finger
    /// samples and key changes with Input::pushFinger / pushKey. `time` is the frame's game time
    /// in seconds.
    virtual void feed(std::int64_t frame, double time, Input& input) = 0;
};

}  // namespace engine
