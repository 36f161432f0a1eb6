/*
 * Converts keys to names and back through one table indexed by the enum's value.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// Entries follow the order of the Key enumerators; a key added to the enum needs its name at the
// same place, or later keys get wrong names.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",      "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",           "I",
    "J",         "K",         "L",          "M",           "N",
    "O",         "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",           "X",
    "Y",         "Z",         "0",          "1",           "2",
    "3",         "4",         "5",          "6",           "7",
    "8",         "9",         "Space",      "Enter",       "Escape",
    "Backspace", "Tab",       "Left",       "Right",       "Up",
    "Down",      "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",
};

}  // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : std::string_view("None");
}

std::optional<Key> keyFromName(std::string_view name) {
    // Letters map by offset, so "c" gives Key::A + 2, which is Key::C; A to Z must stay
    // contiguous.
    if (name.size() == 1 && std::islower(static_cast<unsigned char>(name[0]))) {
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
    }
    // Starts at 1, so the name "None" yields no key.
    for (std::size_t i = 1; i < kKeyCount; ++i)
        if (kNames[i] == name)
            return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
