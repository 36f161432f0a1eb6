/*
 * Maps SDL key codes to engine keys: letters and digits by their offset within a range, the rest
 * through a switch.
 */
#include "engine/platform/internal/sdl_keys.h"

namespace engine {

std::optional<Key> keyFromSdl(SDL_Keycode code) {
    // Needs Key::A to Key::Z declared in a row in alphabetical order, as SDL's codes are: SDLK_c
    // is SDLK_a + 2 and gives Key::A + 2. A key inserted among them would shift the letters after
    // it.
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    // Num0 to Num9 must run in a row too. Keypad digits have SDL codes of their own and end in the
    // default case.
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return std::nullopt;
    }
}

}  // namespace engine
