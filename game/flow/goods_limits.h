#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/goods.h"

namespace game {

namespace Table {

/// The largest price, bid or auction limit the game plays with: well inside the 32-bit gold,
/// so a sale times the biggest multiplier still shows as a number.
inline constexpr float kPriceLimit = 1e9f;
/// The most bids one auction takes; each bid holds the finish for a few seconds.
inline constexpr std::int32_t kMaxAuctionBids = 50;

/// Holds every number of `goods` to what the game can show and play: prices finite and within
/// kPriceLimit either way (NaN as 0), the bid fractions from 0 to 1 (a bid's jitter never
/// passes a whole price step), bid counts from 0 to kMaxAuctionBids. Returns one line per number
/// changed, such as `goods 3 price inf held to 1e+09`; empty when the table was fine.
std::vector<std::string> HoldToPlayable(std::vector<Goods>& goods);

}  // namespace Table

}  // namespace game
