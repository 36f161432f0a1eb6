#pragma once

#include <cstdint>
#include <string>

namespace game {

/// One leaderboard entry: the rank picks the row "ord" + rank; the name "Me" marks the player.
struct RankInfo {
    std::int32_t rank = 0;
    std::string name;
    std::int32_t gold = 0;
};

}  // namespace game
