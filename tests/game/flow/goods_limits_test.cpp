/*
 * Checks how a goods table is brought into playable ranges before use. HoldToPlayable changes the
 * rows in place and returns one message for each number it had to change, so an empty list means
 * the table was left alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "game/flow/goods.h"
#include "game/flow/goods_limits.h"

using namespace game;

namespace {

using Table::Goods;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A row with each number inside its limits, used as the starting point so that a test changes only
// what it wants held.
Goods playable() {
    Goods g;
    g.id = 3;
    g.price = 80;
    g.auctionPriceMin = 64;
    g.auctionPriceMax = 160;
    g.auctionPriceMaxFloatMin = 0.8f;
    g.auctionCountMin = 2;
    g.auctionCountMax = 4;
    g.auctionPriceFloat = 0.3f;
    return g;
}

TEST(GoodsLimitsTest, APlayableTableIsLeftAsItIs) {
    std::vector<Goods> table{playable(), playable()};
    EXPECT_THAT(Table::HoldToPlayable(table), IsEmpty());
    EXPECT_EQ(table[0], playable());
}

TEST(GoodsLimitsTest, AbsurdNumbersAreHeldAndEachIsNamed) {
    std::vector<Goods> table{playable()};
    // A reference into the table, so the checks below read the values after they were held.
    Goods& g = table[0];
    g.price = kNaN;
    g.auctionPriceMin = -kInf;
    g.auctionPriceMax = 1e30f;
    g.auctionPriceMaxFloatMin = kNaN;
    g.auctionPriceFloat = 40.0f;
    g.auctionCountMin = -5;
    g.auctionCountMax = kIntMax;
    // An infinite or oversized number stops at the nearer limit, but NaN has no nearer one and
    // gets a fixed value: 0 for the price, 1 for auctionPriceMaxFloatMin. The messages follow a
    // fixed order, with auctionPriceFloat ahead of the two counts, and give the old value and the
    // new.
    const std::vector<std::string> held = Table::HoldToPlayable(table);
    EXPECT_EQ(g.price, 0.0f);
    EXPECT_EQ(g.auctionPriceMin, -Table::kPriceLimit);
    EXPECT_EQ(g.auctionPriceMax, Table::kPriceLimit);
    EXPECT_EQ(g.auctionPriceMaxFloatMin, 1.0f);
    EXPECT_EQ(g.auctionPriceFloat, 1.0f);
    EXPECT_EQ(g.auctionCountMin, 0);
    EXPECT_EQ(g.auctionCountMax, Table::kMaxAuctionBids);
    EXPECT_THAT(held, ElementsAre("goods 3 price nan held to 0",
                                  "goods 3 auctionPriceMin -inf held to -1e+09",
                                  "goods 3 auctionPriceMax 1e+30 held to 1e+09",
                                  "goods 3 auctionPriceMaxFloatMin nan held to 1",
                                  "goods 3 auctionPriceFloat 40 held to 1",
                                  "goods 3 auctionCountMin -5 held to 0",
                                  "goods 3 auctionCountMax 2147483647 held to 50"));
    // Held once, the table is playable.
    EXPECT_THAT(Table::HoldToPlayable(table), IsEmpty());
}

}  // namespace
