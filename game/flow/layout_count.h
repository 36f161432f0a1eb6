#pragma once

namespace game {

/// How many course layouts ship (content/Level1.json .. Level4.json). The profile picks the next
/// one among them and the controller loads it, so both read the count from here.
inline constexpr int kLayoutCount = 4;

}  // namespace game
