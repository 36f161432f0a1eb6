#pragma once

#include <memory>

#include "engine/core/haptic_device.h"

namespace engine {

/// The rumble of the first game pad or haptic device plugged in, or null where there is none
/// (most desktops, every headless run). A pad unplugged later simply stops buzzing.
std::unique_ptr<HapticDevice> openRumble();

}  // namespace engine
