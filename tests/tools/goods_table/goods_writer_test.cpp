#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/assets/nrbf/nrbf_reader.h"
#include "game/flow/goods.h"
#include "game/flow/goods_graph.h"
#include "tests/game/flow/raw_nrbf_bytes.h"
#include "tools/goods_table/goods_writer.h"

namespace game::Table {
namespace {

constexpr char kListName[] =
    "System.Collections.Generic.List`1[[Table.Goods, Assembly-CSharp, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

Goods goods(std::int32_t id, std::optional<std::string> name, float price) {
    return {id, std::move(name), price, price * 0.8f, price * 2, 0.8f, 2, 4, 0.3f};
}

// ---------------------------------------------------------------------------------------------
// The file layout, byte for byte, as the .NET BinaryFormatter writes a List of two classes.

using table_test::Bytes;

TEST(GoodsWriterTest, WritesTheFormattersLayout) {
    const std::vector<Goods> table = {{1, "Duck", 10, 8, 20, 0.8f, 2, 3, 0.3f},
                                      {2, std::nullopt, 30, 24, 60, 0.5f, 3, 5, 0.25f}};
    Bytes b;
    b.u8(0).i32(1).i32(-1).i32(1).i32(0);  // header: root 1, header -1, version 1.0
    b.u8(12).i32(2).lps("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Root: ClassWithMembersAndTypes, one SystemClass member naming the list type.
    b.u8(5).i32(1).lps("Table.AllGoods").i32(1).lps("Goodss").u8(3).lps(kListName).i32(2);
    b.u8(9).i32(3);
    // The list: SystemClassWithMembersAndTypes {_items: Class Table.Goods[] in library 2,
    // _size: Int32, _version: Int32}.
    b.u8(4).i32(3).lps(kListName).i32(3).lps("_items").lps("_size").lps("_version");
    b.u8(4).u8(0).u8(0).lps("Table.Goods[]").i32(2).u8(8).u8(8);
    b.u8(9).i32(4).i32(2).i32(2);
    // _items: BinaryArray, Single, rank 1, length = capacity 4, of Class Table.Goods.
    b.u8(7).i32(4).u8(0).i32(1).i32(4).u8(4).lps("Table.Goods").i32(2);
    b.u8(9).i32(5).u8(9).i32(6).u8(13).u8(2);
    // First record with its member types; names are strings of their own after the records.
    b.u8(5).i32(5).lps("Table.Goods").i32(9);
    for (const char* name :
         {"id", "name", "price", "auctionPriceMin", "auctionPriceMax", "auctionPriceMaxFloatMin",
          "auctionCountMin", "auctionCountMax", "auctionPriceFloat"})
        b.lps(name);
    b.u8(0).u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    b.u8(8).u8(11).u8(11).u8(11).u8(11).u8(8).u8(8).u8(11);
    b.i32(2);
    b.i32(1).u8(6).i32(7).lps("Duck").f32(10).f32(8).f32(20).f32(0.8f).i32(2).i32(3).f32(0.3f);
    // Second record: ClassWithId on the first one's metadata; its null name is ObjectNull.
    b.u8(1).i32(6).i32(5);
    b.i32(2).u8(10).f32(30).f32(24).f32(60).f32(0.5f).i32(3).i32(5).f32(0.25f);
    b.u8(11);
    EXPECT_EQ(WriteGoodsBytes(table), b.data);
}

TEST(GoodsWriterTest, CapacityGrowsLikeADotNetList) {
    const std::pair<std::size_t, std::int32_t> cases[] = {{0, 0}, {1, 4},  {4, 4},     {5, 8},
                                                          {8, 8}, {9, 16}, {300, 512}, {600, 1024}};
    for (const auto& [count, capacity] : cases)
        EXPECT_EQ(GoodsListCapacity(count), capacity) << count;
}

TEST(GoodsWriterTest, PaddingOfEverySizeReadsBack) {
    // 300 records leave 212 nulls (one ObjectNullMultiple256), 600 leave 424 (ObjectNullMultiple),
    // 4 leave none and 0 make an empty array.
    for (const std::size_t count : {0u, 1u, 4u, 5u, 300u, 600u}) {
        SCOPED_TRACE(count);
        std::vector<Goods> table;
        for (std::size_t i = 0; i < count; ++i)
            table.push_back(goods(static_cast<std::int32_t>(i + 1), "G" + std::to_string(i), 1));
        const auto bytes = WriteGoodsBytes(table);
        const engine::NrbfGraph graph = engine::readNrbf(bytes);
        const auto* items = graph.find(4)->asArray();
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->elements.size(), static_cast<std::size_t>(GoodsListCapacity(count)));
        EXPECT_EQ(std::get<std::int32_t>(*graph.find(3)->asClass()->member("_version")),
                  static_cast<std::int32_t>(count));
        EXPECT_EQ(ReadAllGoods(graph).Goodss, table);
    }
}

}  // namespace
}  // namespace game::Table
