/*
 * Checks that a goods table stored in the .NET binary format (NRBF) is read correctly, and that a
 * wrong one is refused with a useful error. HandMadeTable writes a small valid stream, and a test
 * changes one of its parts before asking for the bytes. Those go through Goods::LoadBytes, or
 * through readNrbf and ReadAllGoods when the decoded graph is needed to check where an error
 * points. The last tests load files from disk instead. Object ids tie the records together, so a
 * changed part must keep them unique and still resolvable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_reader.h"
#include "engine/assets/nrbf/nrbf_writer.h"
#include "game/flow/goods.h"
#include "game/flow/goods_graph.h"
#include "tools/goods_table/goods_writer.h"

namespace game::Table {
namespace {

using engine::NrbfBinaryType;
using engine::NrbfError;
using engine::NrbfMember;
using engine::NrbfPrimitive;
using engine::NrbfTypeInfo;
using engine::NrbfValue;
using engine::NrbfWriter;
using ::testing::HasSubstr;

// The element class is part of the list's class name, and the reader checks it: a List of
// System.Int32 is refused below.
constexpr char kListName[] =
    "System.Collections.Generic.List`1[[Table.Goods, Assembly-CSharp, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

// ---------------------------------------------------------------------------------------------
// Mapping a decoded graph to the table.

/// One member of a hand-made Table.Goods record: its declared type and how its value is written.
struct Member {
    std::string name;
    NrbfTypeInfo type;
    std::function<void(NrbfWriter&)> write;
};

Member prim(std::string name, NrbfValue value) {
    // The stored type follows from the C++ type of the value: 10.0f is written as Single, 99.0 as
    // Double and an int32_t as Int32. A case changes the type of a member just by passing another
    // kind of number.
    const NrbfPrimitive type = *engine::primitiveTypeOf(value);
    // The value is captured by copy, because the function runs when the table is written, long
    // after this call has returned.
    return {std::move(name), {NrbfBinaryType::Primitive, type, {}, 0}, [value](NrbfWriter& w) {
                w.primitive(value);
            }};
}

// The id becomes the object id of the string and must not be used by another object in the stream.
// The standard names take 7 and 8, and the cases below use 9 and 20.
Member text(std::string name, std::int32_t id, std::string value) {
    return {std::move(name), {NrbfBinaryType::String, {}, {}, 0}, [id, value](NrbfWriter& w) {
                w.objectString(id, value);
            }};
}

// Id 2 gives "Item 2" at a price of 20, and the other values are the same for all ids. The order
// matters too: a record that borrows metadata must write its values in this order, and one test
// reaches the name by index 1.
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

// The member must be in the list, because the search result is used directly. It is copied before
// the erase, which would overwrite it.
Member without(std::vector<Member>& members, std::string_view name) {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const Member& m) { return m.name == name; });
    Member removed = *it;
    members.erase(it);
    return removed;
}

void writeClass(NrbfWriter& w, std::int32_t objectId, std::string_view className,
                const std::vector<Member>& members) {
    // Values carry no names in the stream, so they have to follow in exactly the order of the
    // declarations. The 2 passed along is the id of the library record that bytes() writes.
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
    // Object 3 is written later than this reference to it, which the format allows.
    std::vector<Member> root = {{"Goodss",
                                 {NrbfBinaryType::SystemClass, {}, kListName, 0},
                                 [](NrbfWriter& w) { w.memberReference(3); }}};
    std::string listClass = kListName;
    // A test replaces _size by index, so it has to stay the second entry.
    std::vector<Member> list = {
        {"_items",
         {NrbfBinaryType::Class, {}, "Table.Goods[]", 2},
         [](NrbfWriter& w) { w.memberReference(4); }},
        prim("_size", std::int32_t{2}),
        prim("_version", std::int32_t{2}),
    };
    std::function<void(NrbfWriter&)> items = [](NrbfWriter& w) {
        // The array has four slots, and each must be accounted for: two references and a run of
        // two nulls. With _size at 2 the list has spare capacity.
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

    // The header names object 1 as the root. The library comes before the classes that refer to
    // it, and the records 5 and 6 follow the array that points to them.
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
        // A ClassWithId record holds only values and takes names and types from object 5. This
        // fits as long as first keeps its standard members; once they change, second must be
        // filled so that record 6 declares its own.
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
    // The second record borrows its metadata from the first, so this one call covers both ways of
    // storing a class.
    const auto table = Goods::LoadBytes(HandMadeTable{}.bytes());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (Goods{1, "Item 1", 10, 8, 20, 0.8f, 2, 3, 0.3f}));
    EXPECT_EQ(table[1], (Goods{2, "Item 2", 20, 8, 20, 0.8f, 2, 3, 0.3f}));
}

TEST(GoodsGraphTest, MatchesMembersByNameInAnyOrderAndIgnoresOthers) {
    HandMadeTable file;
    std::reverse(file.first.begin(), file.first.end());
    // An extra Double in the middle shifts the members after it, so reading by position would
    // fail.
    file.first.insert(file.first.begin() + 3, prim("extra", 99.0));
    file.second = goodsMembers(2, 8);
    // Makes the second record start with auctionPriceMax. It declares its own members, so its
    // order can differ from that of the first.
    std::rotate(file.second.begin(), file.second.begin() + 4, file.second.end());
    const auto table = Goods::LoadBytes(file.bytes());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (Goods{1, "Item 1", 10, 8, 20, 0.8f, 2, 3, 0.3f}));
    EXPECT_EQ(table[1], (Goods{2, "Item 2", 20, 8, 20, 0.8f, 2, 3, 0.3f}));
}

TEST(GoodsGraphTest, SharedAndNullNames) {
    HandMadeTable file;
    // The first record is about to gain a tenth member, so the second can no longer borrow its
    // metadata.
    file.second = goodsMembers(2, 8);
    // The second record's name refers to the first one's string; the first's name is null.
    without(file.second, "name");
    file.second.push_back(
        {"name", {NrbfBinaryType::String, {}, {}, 0}, [](NrbfWriter& w) { w.memberReference(9); }});
    // Index 1 is the name. Its declared type stays String and only the value becomes null.
    file.first[1].write = [](NrbfWriter& w) { w.objectNull(); };
    // Carries the string with id 9 into the stream. The table has no such member and ignores it,
    // but the second record's name still finds the string by its id.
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
    // The array still points to both records, but only the first lies within the size.
    file.list[1] = prim("_size", std::int32_t{1});
    const auto table = Goods::LoadBytes(file.bytes());
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].id, 1);
}

struct BadTable {
    // Also becomes the suffix of the test name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(HandMadeTable&)> change;
    const char* message;
    std::int32_t objectId;  // whose record the error points at
};

// GoogleTest finds this by its signature and uses it to print the parameter; without it the struct
// would be shown as raw bytes.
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
        // FAIL returns from the test and doesn't throw, so the handler below can't swallow it.
        FAIL() << "accepted";
    } catch (const NrbfError& e) {
        EXPECT_THAT(e.problem(), HasSubstr(GetParam().message));
        // Offsets depend on the bytes written before the object, so the expected one is looked up
        // in the same graph instead of being fixed in the case.
        EXPECT_EQ(e.offset(), graph.find(GetParam().objectId)->offset);
    }
    // Loading straight from the bytes has to refuse the table too.
    EXPECT_THROW(Goods::LoadBytes(bytes), NrbfError);
}

// Builds the same member as prim. It becomes wrong through the value alone: std::int32_t{10} for
// price is stored as Int32 where Single is expected.
Member badType(std::string name, NrbfValue value) {
    return prim(std::move(name), std::move(value));
}

void replace(std::vector<Member>& members, Member member) {
    // Replaces the member in place, so the others keep their positions. A name that isn't in the
    // list changes nothing.
    for (auto& m : members) {
        if (m.name == member.name)
            m = std::move(member);
    }
}

/// Changes the first record's metadata; the second then needs metadata of its own to stay a
/// valid stream.
std::function<void(HandMadeTable&)> changeFirst(std::function<void(std::vector<Member>&)> change) {
    // The change is captured by copy, since the returned function is stored in the case and runs
    // only in the test body.
    return [change](HandMadeTable& made) {
        change(made.first);
        made.second = goodsMembers(2, 8);
    };
}

// The number closing each case is the object the error must point at: 1 the root, 3 the list, 4
// the item array, 5 or 6 a record. The sizes are picked around the four slots: 5 goes past the
// array, while 3 fits but reaches slot 2, the first null.
INSTANTIATE_TEST_SUITE_P(
    Tables, GoodsGraphBadTableTest,
    ::testing::Values(
        BadTable{"RootOfAnotherClass", [](HandMadeTable& made) { made.rootClass = "Table.Other"; },
                 "root object is Table.Other, not Table.AllGoods", 1},
        BadTable{"NoGoodss", [](HandMadeTable& made) { made.root[0].name = "Goods"; },
                 "Table.AllGoods has no member Goodss", 1},
        BadTable{"GoodssIsAString",
                 [](HandMadeTable& made) {
                     // Id 20 is free in the standard table. The list record is still written
                     // although nothing refers to it now, so the stream itself remains readable.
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
                     // The first record stays correct, so the error has to point at object 6. This
                     // shows that a record is checked against its own metadata and not against
                     // that of the first.
                     replace(made.second, badType("auctionPriceMin", std::uint32_t{8}));
                 },
                 "Table.Goods member auctionPriceMin is UInt32, not Single", 6}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GoodsLoadTest, RealSamplesAreRejectedForTheirRoot) {
    // The samples lie beside the source tree, not in it. At the first one missing the whole test
    // is skipped, including the samples after it.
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
            // Unlike FAIL, this records the failure and lets the loop go on to the next sample.
            ADD_FAILURE() << "accepted";
        } catch (const NrbfError& e) {
            EXPECT_EQ(e.problem(), std::string("root object is ") + root + ", not Table.AllGoods");
        }
    }
}

TEST(GoodsLoadTest, AFileThatCannotBeOpenedThrows) {
    // The explicit path selects the overload that opens a file, as opposed to the one that takes
    // the bytes.
    EXPECT_THROW(Goods::LoadBytes(std::filesystem::path("/nonexistent/Goods.bytes")),
                 std::runtime_error);
}

}  // namespace
}  // namespace game::Table
