#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

/// A keyboard key. Content and replay files name keys by `keyName` ("A", "7", "Space").
// clang-format off
enum class Key {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count
};
// clang-format on

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// "A".."Z", "0".."9", "Space", "Enter", "Escape", "Backspace", "Tab", "Left", "Right", "Up",
/// "Down", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt";
/// "None" for Key::None.
std::string_view keyName(Key key);
/// The key of a name as keyName writes it (letters also in lower case), or none.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
