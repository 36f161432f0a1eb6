#pragma once

#include <SDL_keycode.h>

#include <optional>

#include "engine/input/key.h"

namespace engine {

/// The engine's key for an SDL key code, or none for keys the game does not know.
std::optional<Key> keyFromSdl(SDL_Keycode code);

}  // namespace engine
