#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/course/barter_goods.h"
#include "game/course/buyyer.h"
#include "game/course/level.h"
#include "game/flow/game_events.h"
#include "game/flow/game_sounds.h"
#include "game/flow/goods_limits.h"

namespace game {

namespace {

/// Seconds between two bids, and from the last bid to the end of the auction.
constexpr float kBidInterval = 2.5f;
/// Buyers 0, 1 and 2 take part; any further buyer only watches.
constexpr int kBidderCount = 3;

/// The buyer after `previous` in the cycle 0 -> 1 -> 2 -> 0.
int nextBidder(int previous) {
    return previous == kBidderCount - 1 ? 0 : previous + 1;
}

}  // namespace

void Level::StartAuction(BarterGoods& goods, std::function<void(float)> onFinished) {
    engine::startRoutine(*this, AuctionRoutine(goods.goodsCfg, std::move(onFinished)), "Auction");
}

engine::Routine Level::AuctionRoutine(Table::Goods goodsCfg,
                                      std::function<void(float)> onFinished) {
    engine::Random& random = engine().random();
    const Table::Goods& r = goodsCfg;

    // A record that allows fewer than two bids still sells the goods: one bid, at the target.
    // Held to the ceiling first: a table's count can be anything up to the int32 limit.
    const int mostBids = std::clamp(r.auctionCountMax, 0, Table::kMaxAuctionBids);
    const int fewestBids = std::clamp(r.auctionCountMin, 0, Table::kMaxAuctionBids);
    const int bidCount = std::max(1, random.range(fewestBids, mostBids + 1));
    const float target =
        std::floor(random.range(r.auctionPriceMaxFloatMin, 1.0f) * r.auctionPriceMax);
    const float step =
        bidCount > 1 ? (target - r.auctionPriceMin) / static_cast<float>(bidCount - 1) : 0.0f;

    // Nobody bids twice in a row: a drawn repeat goes to the next buyer in the cycle.
    std::vector<int> order(static_cast<std::size_t>(bidCount));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int drawn = random.range(0, kBidderCount);
        order[i] = i > 0 && drawn == order[i - 1] ? nextBidder(order[i - 1]) : drawn;
    }

    float lastPrice = 0.0f;
    for (int i = 0; i < bidCount; ++i) {
        const float base = bidCount > 1 ? r.auctionPriceMin + step * static_cast<float>(i) : target;
        // The first bid never opens below the minimum and the last never passes the target.
        const float lo = i == 0 ? 0.0f : -r.auctionPriceFloat;
        const float hi = i == bidCount - 1 && i > 0 ? 0.0f : r.auctionPriceFloat;
        const float jitter = random.range(lo, hi);
        lastPrice = std::ceil(base + step * jitter);

        // A level short of buyers still runs its auction; the missing buyer's bids go unseen.
        const int bidder = order[static_cast<std::size_t>(i)];
        const auto slot = static_cast<std::size_t>(bidder);
        if (Buyyer* buyer = slot < buyyers.size() ? buyyers[slot].get() : nullptr)
            buyer->ShowPrice(lastPrice);
        GameEvents::bid(engine(), bidder, lastPrice);
        GameSounds::play(engine(), Sound::Bid);

        co_await engine::seconds(kBidInterval);
    }

    GameEvents::auction(engine(), lastPrice);
    if (onFinished)
        onFinished(lastPrice);
}

}  // namespace game
