#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/flow/goods.h"
#include "tools/goods_table/goods_csv.h"
#include "tools/goods_table/goods_writer.h"

// The committed goods table: content/assets/goods.csv is its source, Goods.bytes is made from it
// with `goods-table write content/assets/goods.csv content/assets/Goods.bytes`.

namespace game::Table {
namespace {

std::filesystem::path assets() {
    return std::filesystem::path(HR_SOURCE_DIR) / "content" / "assets";
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GoodsContentTest, GoodsBytesIsWhatTheToolWritesFromTheCsv) {
    const std::string csv = readText(assets() / "goods.csv");
    const std::string bytes = readText(assets() / "Goods.bytes");
    ASSERT_FALSE(csv.empty());
    const std::vector<std::uint8_t> written = WriteGoodsBytes(ReadGoodsCsv(csv));
    EXPECT_EQ(std::string(written.begin(), written.end()), bytes)
        << "run: goods-table write content/assets/goods.csv content/assets/Goods.bytes";
    // The source is kept in the form `goods-table dump` prints.
    EXPECT_EQ(WriteGoodsCsv(Goods::LoadBytes(assets() / "Goods.bytes")), csv);
}

TEST(GoodsContentTest, RecordsKeepTheTableInvariants) {
    const std::vector<Goods> table = Goods::LoadBytes(assets() / "Goods.bytes");
    ASSERT_GE(table.size(), 8u);  // levels 1, 5 and 8 have their own goods models
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Goods& g = table[i];
        SCOPED_TRACE("record " + std::to_string(i));
        // Lookups go by position, levels by id: record n - 1 must have id n.
        EXPECT_EQ(g.id, static_cast<std::int32_t>(i + 1));
        ASSERT_TRUE(g.name.has_value());
        EXPECT_FALSE(g.name->empty());
        EXPECT_LE(g.name->size(), 14u) << *g.name << " is too long for a door label";
        if (i > 0) {
            EXPECT_GT(g.price, table[i - 1].price) << "a higher level must be worth more";
        }
        EXPECT_GT(g.price, 0);
        EXPECT_GT(g.auctionPriceMin, 0);
        EXPECT_LT(g.auctionPriceMin, g.auctionPriceMax);
        EXPECT_GT(g.auctionPriceMaxFloatMin, 0);
        EXPECT_LE(g.auctionPriceMaxFloatMin, 1);
        // The lowest final price still lies above the first bid, so the bids rise.
        EXPECT_GT(g.auctionPriceMaxFloatMin * g.auctionPriceMax, g.auctionPriceMin);
        // The auction divides by the bid count - 1.
        EXPECT_GE(g.auctionCountMin, 2);
        EXPECT_GE(g.auctionCountMax, g.auctionCountMin);
        // Above half a step neighbouring bids may cross.
        EXPECT_GE(g.auctionPriceFloat, 0);
        EXPECT_LE(g.auctionPriceFloat, 0.5f);
    }
}

}  // namespace
}  // namespace game::Table
