#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_reader.h"
#include "engine/assets/nrbf/nrbf_writer.h"
#include "game/flow/goods.h"
#include "game/flow/goods_csv.h"
#include "game/flow/goods_graph.h"
#include "game/flow/goods_table_tool.h"
#include "game/flow/goods_writer.h"
#include "tests/game/flow/raw_nrbf_bytes.h"

namespace Table {
namespace {

using engine::NrbfBinaryType;
using engine::NrbfError;
using engine::NrbfMember;
using engine::NrbfPrimitive;
using engine::NrbfTypeInfo;
using engine::NrbfValue;
using engine::NrbfWriter;
using ::testing::HasSubstr;

constexpr char kListName[] =
    "System.Collections.Generic.List`1[[Table.Goods, Assembly-CSharp, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

void writeFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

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

// ---------------------------------------------------------------------------------------------
// Mapping a decoded graph to the table.

/// One member of a hand-made Table.Goods record: its declared type and how its value is written.
struct Member {
    std::string name;
    NrbfTypeInfo type;
    std::function<void(NrbfWriter&)> write;
};

Member prim(std::string name, NrbfValue value) {
    const NrbfPrimitive type = *engine::primitiveTypeOf(value);
    return {std::move(name), {NrbfBinaryType::Primitive, type, {}, 0}, [value](NrbfWriter& w) {
                w.primitive(value);
            }};
}

Member text(std::string name, std::int32_t id, std::string value) {
    return {std::move(name), {NrbfBinaryType::String, {}, {}, 0}, [id, value](NrbfWriter& w) {
                w.objectString(id, value);
            }};
}

std::vector<Member> goodsMembers(std::int32_t id, std::int32_t nameId) {
    return {prim("id", id),
            text("name", nameId, "Item " + std::to_string(id)),
            prim("price", 10.0f * static_cast<float>(id)),
            prim("auctionPriceMin", 8.0f),
            prim("auctionPriceMax", 20.0f),
            prim("auctionPriceMaxFloatMin", 0.8f),
            prim("auctionCountMin", std::int32_t{2}),
            prim("auctionCountMax", std::int32_t{3}),
            prim("auctionPriceFloat", 0.3f)};
}

Member without(std::vector<Member>& members, std::string_view name) {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const Member& m) { return m.name == name; });
    Member removed = *it;
    members.erase(it);
    return removed;
}

void writeClass(NrbfWriter& w, std::int32_t objectId, std::string_view className,
                const std::vector<Member>& members) {
    std::vector<NrbfMember> declared;
    for (const auto& m : members)
        declared.push_back({m.name, m.type});
    w.classWithMembersAndTypes(objectId, className, declared, 2);
    for (const auto& m : members)
        m.write(w);
}

/// A hand-made goods table whose parts each case may change. Object ids: root 1, library 2,
/// list 3, items 4, records 5 and 6, names 7 and 8.
struct HandMadeTable {
    std::string rootClass = "Table.AllGoods";
    std::vector<Member> root = {{"Goodss",
                                 {NrbfBinaryType::SystemClass, {}, kListName, 0},
                                 [](NrbfWriter& w) { w.memberReference(3); }}};
    std::string listClass = kListName;
    std::vector<Member> list = {
        {"_items",
         {NrbfBinaryType::Class, {}, "Table.Goods[]", 2},
         [](NrbfWriter& w) { w.memberReference(4); }},
        prim("_size", std::int32_t{2}),
        prim("_version", std::int32_t{2}),
    };
    std::function<void(NrbfWriter&)> items = [](NrbfWriter& w) {
        const std::int32_t lengths[] = {4};
        w.binaryArray(4, engine::NrbfArrayShape::Single, lengths, {},
                      {NrbfBinaryType::Class, {}, "Table.Goods", 2});
        w.memberReference(5);
        w.memberReference(6);
        w.nullRun(2);
    };
    std::string goodsClass = "Table.Goods";
    std::vector<Member> first = goodsMembers(1, 7);
    /// Empty: the second record is a ClassWithId on the first one's metadata.
    std::vector<Member> second;

    std::vector<std::uint8_t> bytes() const {
        NrbfWriter w;
        w.header(1);
        w.library(2, kGoodsAssembly);
        writeClass(w, 1, rootClass, root);
        std::vector<NrbfMember> declared;
        for (const auto& m : list)
            declared.push_back({m.name, m.type});
        w.systemClassWithMembersAndTypes(3, listClass, declared);
        for (const auto& m : list)
            m.write(w);
        items(w);
        writeClass(w, 5, goodsClass, first);
        if (second.empty()) {
            w.classWithId(6, 5);
            for (const auto& m : goodsMembers(2, 8))
                m.write(w);
        } else {
            writeClass(w, 6, goodsClass, second);
        }
        w.messageEnd();
        return w.take();
    }
};

TEST(GoodsGraphTest, ReadsAHandMadeTable) {
    const auto table = Goods::LoadBytes(HandMadeTable{}.bytes());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (Goods{1, "Item 1", 10, 8, 20, 0.8f, 2, 3, 0.3f}));
    EXPECT_EQ(table[1], (Goods{2, "Item 2", 20, 8, 20, 0.8f, 2, 3, 0.3f}));
}

TEST(GoodsGraphTest, MatchesMembersByNameInAnyOrderAndIgnoresOthers) {
    HandMadeTable file;
    std::reverse(file.first.begin(), file.first.end());
    file.first.insert(file.first.begin() + 3, prim("extra", 99.0));
    file.second = goodsMembers(2, 8);
    std::rotate(file.second.begin(), file.second.begin() + 4, file.second.end());
    const auto table = Goods::LoadBytes(file.bytes());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (Goods{1, "Item 1", 10, 8, 20, 0.8f, 2, 3, 0.3f}));
    EXPECT_EQ(table[1], (Goods{2, "Item 2", 20, 8, 20, 0.8f, 2, 3, 0.3f}));
}

TEST(GoodsGraphTest, SharedAndNullNames) {
    HandMadeTable file;
    file.second = goodsMembers(2, 8);
    // The second record's name refers to the first one's string; the first's name is null.
    without(file.second, "name");
    file.second.push_back(
        {"name", {NrbfBinaryType::String, {}, {}, 0}, [](NrbfWriter& w) { w.memberReference(9); }});
    file.first[1].write = [](NrbfWriter& w) { w.objectNull(); };
    file.first.push_back({"later", {NrbfBinaryType::String, {}, {}, 0}, [](NrbfWriter& w) {
                              w.objectString(9, "Shared");
                          }});
    const auto table = Goods::LoadBytes(file.bytes());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].name, std::nullopt);
    EXPECT_EQ(table[1].name, "Shared");
}

TEST(GoodsGraphTest, ItemsPastTheSizeAreNotRead) {
    HandMadeTable file;
    file.list[1] = prim("_size", std::int32_t{1});
    const auto table = Goods::LoadBytes(file.bytes());
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].id, 1);
}

struct BadTable {
    const char* name;
    std::function<void(HandMadeTable&)> change;
    const char* message;
    std::int32_t objectId;  // whose record the error points at
};

void PrintTo(const BadTable& c, std::ostream* os) {
    *os << c.name;
}

class GoodsGraphBadTableTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(GoodsGraphBadTableTest, FailsNamingTheProblemAtItsObject) {
    HandMadeTable file;
    GetParam().change(file);
    const auto bytes = file.bytes();
    const engine::NrbfGraph graph = engine::readNrbf(bytes);  // the stream itself is fine
    try {
        ReadAllGoods(graph);
        FAIL() << "accepted";
    } catch (const NrbfError& e) {
        EXPECT_THAT(e.problem(), HasSubstr(GetParam().message));
        EXPECT_EQ(e.offset(), graph.find(GetParam().objectId)->offset);
    }
    EXPECT_THROW(Goods::LoadBytes(bytes), NrbfError);
}

Member badType(std::string name, NrbfValue value) {
    return prim(std::move(name), std::move(value));
}

void replace(std::vector<Member>& members, Member member) {
    for (auto& m : members) {
        if (m.name == member.name)
            m = std::move(member);
    }
}

/// Changes the first record's metadata; the second then needs metadata of its own to stay a
/// valid stream.
std::function<void(HandMadeTable&)> changeFirst(std::function<void(std::vector<Member>&)> change) {
    return [change](HandMadeTable& made) {
        change(made.first);
        made.second = goodsMembers(2, 8);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GoodsGraphBadTableTest,
    ::testing::Values(
        BadTable{"RootOfAnotherClass", [](HandMadeTable& made) { made.rootClass = "Table.Other"; },
                 "root object is Table.Other, not Table.AllGoods", 1},
        BadTable{"NoGoodss", [](HandMadeTable& made) { made.root[0].name = "Goods"; },
                 "Table.AllGoods has no member Goodss", 1},
        BadTable{"GoodssIsAString",
                 [](HandMadeTable& made) {
                     made.root[0].write = [](NrbfWriter& w) { w.objectString(20, "list"); };
                 },
                 "Table.AllGoods member Goodss is System.String, not a List of Table.Goods", 1},
        BadTable{
            "GoodssIsNull",
            [](HandMadeTable& made) { made.root[0].write = [](NrbfWriter& w) { w.objectNull(); }; },
            "Table.AllGoods member Goodss is null, not a List of Table.Goods", 1},
        BadTable{"ListOfSomethingElse",
                 [](HandMadeTable& made) {
                     made.listClass = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";
                 },
                 "member Goodss is System.Collections.Generic.List`1[[System.Int32, mscorlib]], "
                 "not a List of Table.Goods",
                 1},
        BadTable{"ListWithoutItems", [](HandMadeTable& made) { made.list[0].name = "items"; },
                 "has no member _items", 3},
        BadTable{"ItemsAreAString",
                 [](HandMadeTable& made) {
                     made.list[0].write = [](NrbfWriter& w) { w.objectString(20, "items"); };
                 },
                 "member _items is System.String, not an array of Table.Goods", 3},
        BadTable{"SizeLargerThanItems",
                 [](HandMadeTable& made) { replace(made.list, prim("_size", 5)); },
                 "List _size 5 is larger than its _items (4 elements)", 3},
        BadTable{"NegativeSize", [](HandMadeTable& made) { replace(made.list, prim("_size", -1)); },
                 "List _size -1 is negative", 3},
        BadTable{"SizeOfWrongType",
                 [](HandMadeTable& made) { replace(made.list, prim("_size", std::int64_t{2})); },
                 "member _size is Int64, not Int32", 3},
        BadTable{"NullItemWithinTheSize",
                 [](HandMadeTable& made) { replace(made.list, prim("_size", 3)); },
                 "Goodss item 2 is null, not Table.Goods", 4},
        BadTable{"ItemOfAnotherClass", [](HandMadeTable& made) { made.goodsClass = "Table.Other"; },
                 "Goodss item 0 is Table.Other, not Table.Goods", 4},
        BadTable{"MissingMember", changeFirst([](auto& m) { without(m, "auctionPriceFloat"); }),
                 "Table.Goods has no member auctionPriceFloat", 5},
        BadTable{"PriceOfWrongType",
                 changeFirst([](auto& m) { replace(m, badType("price", std::int32_t{10})); }),
                 "Table.Goods member price is Int32, not Single", 5},
        BadTable{"IdOfWrongType", changeFirst([](auto& m) { replace(m, badType("id", 1.0f)); }),
                 "Table.Goods member id is Single, not Int32", 5},
        BadTable{"CountOfWrongType",
                 changeFirst([](auto& m) { replace(m, badType("auctionCountMax", 3.0)); }),
                 "Table.Goods member auctionCountMax is Double, not Int32", 5},
        BadTable{"NameOfWrongType",
                 changeFirst([](auto& m) { replace(m, badType("name", std::int32_t{7})); }),
                 "Table.Goods member name is Int32, not System.String", 5},
        BadTable{"SecondRecordWithOtherMetadata",
                 [](HandMadeTable& made) {
                     made.second = goodsMembers(2, 8);
                     replace(made.second, badType("auctionPriceMin", std::uint32_t{8}));
                 },
                 "Table.Goods member auctionPriceMin is UInt32, not Single", 6}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GoodsLoadTest, RealSamplesAreRejectedForTheirRoot) {
    const auto dir = std::filesystem::path(HR_SOURCE_DIR) / ".." / "shared" / "data" / "nrbf";
    const std::pair<const char*, const char*> samples[] = {
        {"tvarney-string_array.dat", "System.String[]"},
        {"tvarney-game_data.dat", "TestData.GameData"},
        {"tvarney-primitives.dat", "TestData.Primitives"},
        {"pypdn-imageRawNRBF.bin", "PaintDotNet.Document"},
    };
    for (const auto& [file, root] : samples) {
        SCOPED_TRACE(file);
        if (!std::filesystem::exists(dir / file))
            GTEST_SKIP() << dir / file << " is absent";
        try {
            Goods::LoadBytes(dir / file);
            ADD_FAILURE() << "accepted";
        } catch (const NrbfError& e) {
            EXPECT_EQ(e.problem(), std::string("root object is ") + root + ", not Table.AllGoods");
        }
    }
}

TEST(GoodsLoadTest, AFileThatCannotBeOpenedThrows) {
    EXPECT_THROW(Goods::LoadBytes(std::filesystem::path("/nonexistent/Goods.bytes")),
                 std::runtime_error);
}

// ---------------------------------------------------------------------------------------------
// CSV, and the round trips through the file.

constexpr char kTrickyCsv[] =
    "id,name,price,auctionPriceMin,auctionPriceMax,auctionPriceMaxFloatMin,auctionCountMin,"
    "auctionCountMax,auctionPriceFloat\n"
    "1,\"Comma, Inc\",0.1,1e-07,3.4028235e+38,1,2,2,0\n"
    "2,\"Say \"\"hi\"\"\",-0,1e-45,16777216,0.8,-2147483648,2147483647,0.3\n"
    "3,,1.5,2.5,3.5,0.5,2,3,0.25\n"
    "4,\"\",7,8,9,0.9,3,4,0.1\n"
    "5,\"Two\nLines\",1,2,3,0.8,2,2,0.2\n"
    "6,Plain Name,100,80,200,0.8,2,5,0.3\n";

TEST(GoodsCsvTest, TrickyRecordsSurviveEveryRoundTrip) {
    const std::vector<Goods> records = ReadGoodsCsv(kTrickyCsv);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].name, "Comma, Inc");
    EXPECT_EQ(records[0].price, 0.1f);
    EXPECT_EQ(records[0].auctionPriceMin, 1e-7f);
    EXPECT_EQ(records[0].auctionPriceMax, std::numeric_limits<float>::max());
    EXPECT_EQ(records[1].name, "Say \"hi\"");
    EXPECT_TRUE(std::signbit(records[1].price));
    EXPECT_EQ(records[1].auctionPriceMin, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(records[1].auctionCountMin, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(records[1].auctionCountMax, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(records[2].name, std::nullopt);
    EXPECT_EQ(records[3].name, "");
    EXPECT_EQ(records[4].name, "Two\nLines");
    EXPECT_EQ(records[5].name, "Plain Name");

    EXPECT_EQ(WriteGoodsCsv(records), kTrickyCsv);  // the text is already in canonical form
    const std::vector<Goods> loaded = Goods::LoadBytes(WriteGoodsBytes(records));
    EXPECT_EQ(loaded, records);
    EXPECT_TRUE(std::signbit(loaded[1].price));
    EXPECT_EQ(WriteGoodsCsv(loaded), kTrickyCsv);
}

TEST(GoodsCsvTest, AcceptsCrLfAndLongNumberFormsButWritesTheShortest) {
    const std::string header(kGoodsCsvHeader);
    const auto records = ReadGoodsCsv(header + "\r\n1,Duck,10.50,100000,2e1,0.80,2,3,.3\r\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Duck");
    EXPECT_EQ(WriteGoodsCsv(records), header + "\n1,Duck,10.5,1e+05,20,0.8,2,3,0.3\n");
}

struct BadCsv {
    const char* name;
    std::string rows;  // after the header line, unless `noHeader`
    std::size_t line;
    const char* message;
    bool noHeader = false;
};

void PrintTo(const BadCsv& c, std::ostream* os) {
    *os << c.name;
}

class GoodsCsvBadTest : public ::testing::TestWithParam<BadCsv> {};

TEST_P(GoodsCsvBadTest, NamesTheLineAndTheProblem) {
    const BadCsv& c = GetParam();
    const std::string text = c.noHeader ? c.rows : std::string(kGoodsCsvHeader) + "\n" + c.rows;
    try {
        ReadGoodsCsv(text);
        FAIL() << "accepted";
    } catch (const GoodsCsvError& e) {
        EXPECT_EQ(e.line(), c.line);
        EXPECT_THAT(e.problem(), HasSubstr(c.message));
        EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + e.problem());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GoodsCsvBadTest,
    ::testing::Values(
        BadCsv{"Empty", "", 1, "no header line", true},
        BadCsv{"WrongHeader", "id,name,price\n1,a,2\n", 1, "header is \"id,name,price\"", true},
        BadCsv{"TooFewFields", "1,a,1,2,3,0.8,2,3,0.3\n2,b,1,2,3,0.8,2,3\n", 3,
               "expected 9 fields, found 8"},
        BadCsv{"BlankLineBetweenRecords", "\n1,a,1,2,3,0.8,2,3,0.3\n", 2,
               "expected 9 fields, found 1"},
        BadCsv{"IdNotANumber", "one,a,1,2,3,0.8,2,3,0.3\n", 2, "id: \"one\" is not a number"},
        BadCsv{"CountTooLarge", "1,a,1,2,3,0.8,2147483648,3,0.3\n", 2,
               "auctionCountMin: \"2147483648\" is not a 32-bit integer"},
        BadCsv{"FloatWithTrailingText", "1,a,1.5x,2,3,0.8,2,3,0.3\n", 2,
               "price: \"1.5x\" is not a number"},
        BadCsv{"FloatOutOfRange", "1,a,1e39,2,3,0.8,2,3,0.3\n", 2,
               "price: \"1e39\" is out of range for a float"},
        BadCsv{"EmptyNumber", "1,a,,2,3,0.8,2,3,0.3\n", 2, "price: \"\" is not a number"},
        BadCsv{"LeadingSpace", "1,a,1,2,3,0.8,2,3, 0.3\n", 2,
               "auctionPriceFloat: \" 0.3\" is not a number"},
        BadCsv{"QuotedNumber", "1,a,\"1\",2,3,0.8,2,3,0.3\n", 2, "price is quoted"},
        BadCsv{"UnclosedQuote", "1,a,1,2,3,0.8,2,3,0.3\n2,\"open,1,2,3,0.8,2,3,0.3\n", 3,
               "quoted field has no closing quote"},
        BadCsv{"QuoteInsideUnquotedField", "1,a\"b,1,2,3,0.8,2,3,0.3\n", 2,
               "quote inside an unquoted field"},
        BadCsv{"TextAfterClosingQuote", "1,\"a\"b,1,2,3,0.8,2,3,0.3\n", 2,
               "text after a quoted field's closing quote"},
        BadCsv{"LineCountedAfterAMultiLineName",
               "1,\"a\nb\nc\",1,2,3,0.8,2,3,0.3\n2,d,1,2,3,0.8,2,x,0.3\n", 5,
               "auctionCountMax: \"x\" is not a number"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------
// The goods-table tool.

class GoodsToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("hr_goods_tool_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunGoodsTableTool(args, out_, err_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(GoodsToolTest, WriteThenDumpGivesTheSameCsvAndTheGameReadsTheSameRecords) {
    writeFile(path("table.csv"), kTrickyCsv);
    ASSERT_EQ(run({"write", path("table.csv"), path("Goods.bytes")}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(Goods::LoadBytes(path("Goods.bytes")), ReadGoodsCsv(kTrickyCsv));
    ASSERT_EQ(run({"dump", path("Goods.bytes")}), 0) << err_.str();
    EXPECT_EQ(out_.str(), kTrickyCsv);
}

TEST_F(GoodsToolTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> usages = {
        {}, {"write"}, {"write", "a.csv"}, {"dump"}, {"dump", "a", "b"}, {"frobnicate", "x"}};
    for (const auto& args : usages) {
        EXPECT_EQ(run(args), 2) << ::testing::PrintToString(args);
        EXPECT_THAT(err_.str(), HasSubstr("usage: goods-table"));
    }
}

TEST_F(GoodsToolTest, FilesThatCannotBeReadGiveOneLineAndExitOne) {
    const std::string header(kGoodsCsvHeader);
    writeFile(path("bad.csv"), header + "\n1,a,1,2,3,0.8,2,3,0.3\n2,b,1,2\n");
    auto truncated = WriteGoodsBytes(ReadGoodsCsv(kTrickyCsv));
    truncated.resize(40);
    writeFile(path("short.bytes"), std::string(truncated.begin(), truncated.end()));
    writeFile(path("strings.bytes"), [] {
        NrbfWriter w;
        w.header(1);
        w.arraySingleString(1, 0);
        w.messageEnd();
        return std::string(w.bytes().begin(), w.bytes().end());
    }());

    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"write", path("missing.csv"), path("out.bytes")}, path("missing.csv") + ": cannot open"},
        {{"write", path("bad.csv"), path("out.bytes")},
         path("bad.csv") + ": line 3: expected 9 fields, found 4"},
        {{"dump", path("missing.bytes")}, path("missing.bytes") + ": cannot open"},
        {{"dump", path("short.bytes")},
         path("short.bytes") + ": offset 0x16: library name length 70 runs past the end (17 "
                               "bytes left)"},
        {{"dump", path("strings.bytes")},
         path("strings.bytes") + ": offset 0x11: root object is System.String[], not "
                                 "Table.AllGoods"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(err_.str(), "goods-table: " + c.message + "\n");
        EXPECT_EQ(out_.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(path("out.bytes")));
}

}  // namespace
}  // namespace Table
