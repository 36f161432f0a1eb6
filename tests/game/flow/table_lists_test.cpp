/*
 * Pins down the byte stream that holds a wrapper object with one array of strings, ints or bools,
 * from both the writing and the reading side. Lists are written and compared with bytes spelled
 * out by hand, then written and read back, then read from streams laid out differently from the
 * writer's. A last, parameterised group feeds in streams that must be refused, where either the
 * parser or the typed read throws. By convention object 1 is the wrapper, id 2 the library and
 * object 3 the array, so the strings inside it count from 4.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_reader.h"
#include "engine/assets/nrbf/nrbf_writer.h"
#include "game/flow/table_lists.h"
#include "tests/game/flow/raw_nrbf_bytes.h"
#include "tools/goods_table/table_lists_writer.h"

namespace game::Table {
namespace {

using engine::NrbfArrayShape;
using engine::NrbfBinaryType;
using engine::NrbfError;
using engine::NrbfMember;
using engine::NrbfPrimitive;
using engine::NrbfTypeInfo;
using engine::NrbfWriter;
using table_test::Bytes;
using ::testing::HasSubstr;

// Part of the expected bytes, so it has to match what the list writer emits. Its 70 characters
// also fix the offsets of the records after it, one of which a message below quotes.
constexpr char kAssembly[] =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

NrbfTypeInfo typeOf(NrbfBinaryType binaryType, NrbfPrimitive primitive = NrbfPrimitive::Null) {
    return {binaryType, primitive, {}, 0};
}

/// Header (root 1), the game's library (id 2), and the wrapper `className` with one member
/// `item` of the given member type, whose value refers to object 3.
Bytes wrapperStart(std::string_view className, std::uint8_t memberType) {
    // Stops right after the member's type code. The caller goes on with the primitive code if that
    // type needs one, then the library id 2, then the member's value; any other order shifts the
    // fields that follow.
    Bytes b;
    b.u8(0).i32(1).i32(-1).i32(1).i32(0);
    b.u8(12).i32(2).lps(kAssembly);
    b.u8(5).i32(1).lps(className).i32(1).lps("item").u8(memberType);
    return b;
}

// ---------------------------------------------------------------------------------------------
// The layout, byte for byte, as the .NET BinaryFormatter writes a class with one array field.

TEST(TableListWriterTest, WritesTheFormattersLayout) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> written;
        Bytes expected;
    };
    // Type code 6, an array of strings, has no extra type data, so the library id 2 follows at
    // once, then record 9, a reference to object 3.
    Bytes strings = wrapperStart("Table.stringArray", 6);
    strings.i32(2).u8(9).i32(3);
    // ArraySingleString of 5: each string a record of its own, each lone null an ObjectNull.
    strings.u8(17).i32(3).i32(5);
    strings.u8(6).i32(4).lps("Ente").u8(10);
    // The empty string is a record with length 0, unlike a null, and uses up an id. The length
    // prefix counts UTF-8 bytes, so the single Chinese character has length 3.
    strings.u8(6).i32(5).lps("").u8(6).i32(6).lps("\xE9\xB8\xAD");
    strings.u8(10).u8(11);

    // Type code 7, an array of primitives, is followed by the element's code, 8 for Int32, ahead
    // of the library id.
    Bytes ints = wrapperStart("Table.intArray", 7);
    ints.u8(8).i32(2).u8(9).i32(3);
    // Record 15 gives id, length and element type once, then the raw values with no record around
    // each. Both 3s are needed: the first is the object id, the second the length.
    ints.u8(15)
        .i32(3)
        .i32(3)
        .u8(8)
        .i32(std::numeric_limits<std::int32_t>::min())
        .i32(0)
        .i32(std::numeric_limits<std::int32_t>::max());
    ints.u8(11);

    Bytes bools = wrapperStart("Table.boolArray", 7);
    bools.u8(1).i32(2).u8(9).i32(3);
    bools.u8(15).i32(3).i32(3).u8(1).u8(1).u8(0).u8(1);
    bools.u8(11);

    Bytes noStrings = wrapperStart("Table.stringArray", 6);
    noStrings.i32(2).u8(9).i32(3).u8(17).i32(3).i32(0).u8(11);

    Bytes nullRun = wrapperStart("Table.stringArray", 6);
    nullRun.i32(2).u8(9).i32(3).u8(17).i32(3).i32(4);
    // Record 13 packs a run of nulls into one count byte. Three nulls and "x" make up the declared
    // length of 4.
    nullRun.u8(13).u8(3).u8(6).i32(4).lps("x").u8(11);

    const Case cases[] = {
        {"strings",
         WriteTableListBytes(stringArray{{"Ente", std::nullopt, "", "\xE9\xB8\xAD", std::nullopt}}),
         strings},
        {"ints",
         WriteTableListBytes(intArray{{std::numeric_limits<std::int32_t>::min(), 0,
                                       std::numeric_limits<std::int32_t>::max()}}),
         ints},
        {"bools", WriteTableListBytes(boolArray{{true, false, true}}), bools},
        {"no strings", WriteTableListBytes(stringArray{}), noStrings},
        {"a run of nulls",
         WriteTableListBytes(stringArray{{std::nullopt, std::nullopt, std::nullopt, "x"}}),
         nullRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected.data);
    }
}

// ---------------------------------------------------------------------------------------------
// Round trips through the reader the goods table uses.

template <typename List>
List roundTrip(const List& list, List (*read)(const engine::NrbfGraph&)) {
    // The parsed graph and the bytes are gone on return, so the comparison in the caller needs a
    // list that owns its items.
    const std::vector<std::uint8_t> bytes = WriteTableListBytes(list);
    return read(engine::readNrbf(bytes));
}

TEST(TableListRoundTripTest, StringsComeBackAsWritten) {
    std::vector<std::optional<std::string>> many;
    // Outside the middle block nulls stand alone at multiples of 3. Index 99 is such a multiple
    // and joins the block up to 399, which makes 301 nulls in a row, too many for a one-byte
    // count.
    for (int i = 0; i < 700; ++i) {
        // Runs of 1, 2 and 300 nulls take each of the formatter's null records.
        if (i % 3 == 0 || (i >= 100 && i < 400))
            many.emplace_back();
        else
            many.emplace_back("item " + std::to_string(i));
    }
    // The 300 and 20000 character strings need length prefixes of two and three bytes, as each
    // byte holds 7 bits: one reaches 127, two reach 16383. The pair of ducks covers a repeated
    // value, and the empty string must not come back as null.
    const std::vector<std::vector<std::optional<std::string>>> cases = {
        {},
        {""},
        {std::nullopt},
        {"duck", "duck", "goose"},
        // German, Chinese, an emoji outside the basic plane, a right-to-left script.
        {"Gänseblümchen", "鸭子", "🦆 quack", "بطة"},
        {std::string(300, 'x'), std::string(20000, 'y')},
        many,
    };
    for (const auto& items : cases) {
        SCOPED_TRACE(items.size());
        EXPECT_EQ(roundTrip(stringArray{items}, ReadStringArray).item, items);
    }
}

TEST(TableListRoundTripTest, IntsComeBackAsWritten) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> many;
    // The values run from -20000000 to 4999 * 7919 - 20000000 = 19587081, so both signs occur and
    // nothing overflows an int32.
    for (std::int32_t i = 0; i < 5000; ++i)
        many.push_back(i * 7919 - 20'000'000);
    // 0x01020304 has four different bytes, so a swapped byte order would show.
    const std::vector<std::vector<std::int32_t>> cases = {
        {}, {0}, {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax}, {0x01020304, -0x01020304}, many,
    };
    for (const auto& items : cases) {
        SCOPED_TRACE(items.size());
        EXPECT_EQ(roundTrip(intArray{items}, ReadIntArray).item, items);
    }
}

TEST(TableListRoundTripTest, BoolsComeBackAsWritten) {
    std::vector<bool> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back(i % 3 == 1);
    const std::vector<std::vector<bool>> cases = {{}, {false}, {true}, {true, true, false}, many};
    for (const auto& items : cases) {
        SCOPED_TRACE(items.size());
        EXPECT_EQ(roundTrip(boolArray{items}, ReadBoolArray).item, items);
    }
}

// ---------------------------------------------------------------------------------------------
// Other ways a valid stream may hold the same lists.

TEST(TableListReaderTest, NullItemIsAnEmptyList) {
    Bytes b = wrapperStart("Table.intArray", 7);
    // Record 10 stands where the reference to object 3 would, so there is no array at all.
    b.u8(8).i32(2).u8(10).u8(11);
    EXPECT_TRUE(ReadIntArray(engine::readNrbf(b.data)).item.empty());
}

TEST(TableListReaderTest, SharedStringsAndBinaryArraysReadTheSame) {
    // The formatter writes a string that occurs twice once, then refers to it; and an array may
    // come as a BinaryArray of rank 1 instead of the short records.
    NrbfWriter out;
    out.header(1);
    out.library(2, kAssembly);
    const NrbfMember members[] = {{"item", typeOf(NrbfBinaryType::StringArray)}};
    out.classWithMembersAndTypes(1, "Table.stringArray", members, 2);
    // The reference comes before object 3 exists in the stream, so it can only be resolved once
    // the array has been read.
    out.memberReference(3);
    const std::int32_t lengths[] = {3};
    out.binaryArray(3, NrbfArrayShape::Single, lengths, {}, typeOf(NrbfBinaryType::String));
    out.objectString(4, "Ente");
    out.objectNull();
    // Fills the third slot by pointing back at string 4, so the list must hold "Ente" twice.
    out.memberReference(4);
    out.messageEnd();
    const stringArray list = ReadStringArray(engine::readNrbf(out.bytes()));
    EXPECT_EQ(list.item, (std::vector<std::optional<std::string>>{"Ente", std::nullopt, "Ente"}));
}

TEST(TableListReaderTest, MembersWithoutTypesReadTheSame) {
    NrbfWriter out;
    out.header(1);
    out.library(2, kAssembly);
    const std::string names[] = {"item"};
    // This record carries member names but no types, so the array itself is the sole evidence that
    // the item holds bools.
    out.classWithMembers(1, "Table.boolArray", names, 2);
    out.memberReference(3);
    out.arraySinglePrimitive(3, 2, NrbfPrimitive::Boolean);
    out.primitive(false);
    out.primitive(true);
    out.messageEnd();
    EXPECT_EQ(ReadBoolArray(engine::readNrbf(out.bytes())).item, (std::vector<bool>{false, true}));
}

// ---------------------------------------------------------------------------------------------
// Hostile files: each fails with an NrbfError that says what is wrong, nothing else.

struct HostileList {
    // Also becomes the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Builds the stream when the test runs, not when the cases are registered.
    std::function<std::vector<std::uint8_t>()> bytes;
    std::function<void(const engine::NrbfGraph&)> read;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const HostileList& c, std::ostream* os) {
    *os << c.name;
}

const auto readStrings = [](const engine::NrbfGraph& g) { ReadStringArray(g); };
const auto readInts = [](const engine::NrbfGraph& g) { ReadIntArray(g); };
const auto readBools = [](const engine::NrbfGraph& g) { ReadBoolArray(g); };

/// A wrapper whose `item` member is declared and written by `writeItem`.
std::vector<std::uint8_t> wrapperWith(std::string_view className, const NrbfTypeInfo& itemType,
                                      const std::function<void(NrbfWriter&)>& writeItem,
                                      std::string memberName = "item") {
    // `writeItem` runs between the class record and the end marker. It must supply the member's
    // value and, if that is a reference, the object it points to, because nothing else is written.
    NrbfWriter out;
    out.header(1);
    out.library(2, kAssembly);
    const NrbfMember members[] = {{std::move(memberName), itemType}};
    out.classWithMembersAndTypes(1, className, members, 2);
    writeItem(out);
    out.messageEnd();
    return out.take();
}

const NrbfTypeInfo kInt32Member = typeOf(NrbfBinaryType::Primitive, NrbfPrimitive::Int32);
const NrbfTypeInfo kIntsMember = typeOf(NrbfBinaryType::PrimitiveArray, NrbfPrimitive::Int32);
const NrbfTypeInfo kBoolsMember = typeOf(NrbfBinaryType::PrimitiveArray, NrbfPrimitive::Boolean);
const NrbfTypeInfo kStringsMember = typeOf(NrbfBinaryType::StringArray);
// Used also for the arrays with two dimensions or a lower bound, which the short array types
// cannot express.
const NrbfTypeInfo kObjectsMember = typeOf(NrbfBinaryType::ObjectArray);

std::function<void(NrbfWriter&)> intsOf(std::vector<std::int32_t> values) {
    // Captures the values by copy, because the returned function runs long after this call has
    // ended.
    return [values](NrbfWriter& out) {
        out.memberReference(3);
        out.arraySinglePrimitive(3, static_cast<std::int32_t>(values.size()), NrbfPrimitive::Int32);
        for (const std::int32_t v : values)
            out.primitive(v);
    };
}

class TableListHostileTest : public ::testing::TestWithParam<HostileList> {};

TEST_P(TableListHostileTest, FailsNamingTheProblem) {
    // Built outside the try block, so an NrbfError thrown while making the stream fails the test
    // instead of passing for the expected one.
    const std::vector<std::uint8_t> bytes = GetParam().bytes();
    try {
        // Some cases fail while parsing and others in the typed read, so both share the try block.
        // An exception of another type is not caught here and fails the test.
        GetParam().read(engine::readNrbf(bytes));
        FAIL() << "accepted";
    } catch (const NrbfError& e) {
        EXPECT_THAT(e.problem(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TableListHostileTest,
    ::testing::Values(
        HostileList{"AnotherWrapper", [] { return WriteTableListBytes(intArray{{1}}); },
                    readStrings, "root object is Table.intArray, not Table.stringArray"},
        HostileList{"NoItem",
                    [] { return wrapperWith("Table.intArray", kIntsMember, intsOf({1}), "items"); },
                    readInts, "Table.intArray has no member item"},
        HostileList{"ItemIsOneInt",
                    [] {
                        return wrapperWith("Table.intArray", kInt32Member,
                                           [](NrbfWriter& out) { out.primitive(7); });
                    },
                    readInts, "Table.intArray member item is Int32, not System.Int32[]"},
        HostileList{"StringsHoldInts",
                    [] {
                        return wrapperWith("Table.stringArray", kIntsMember, intsOf({1, 2}));
                    },
                    readStrings,
                    "Table.stringArray member item is System.Int32[], not "
                    "System.String[]"},
        HostileList{"IntsHoldBools",
                    [] {
                        return wrapperWith("Table.intArray", kBoolsMember, [](NrbfWriter& out) {
                            out.memberReference(3);
                            out.arraySinglePrimitive(3, 1, NrbfPrimitive::Boolean);
                            out.primitive(true);
                        });
                    },
                    readInts, "member item is System.Boolean[], not System.Int32[]"},
        HostileList{"BoolsHoldInts",
                    [] { return wrapperWith("Table.boolArray", kIntsMember, intsOf({1})); },
                    readBools, "member item is System.Int32[], not System.Boolean[]"},
        HostileList{"StringsInAnObjectArray",
                    [] {
                        // The one element is a string, yet an object array is refused: the array's
                        // type decides, not its contents.
                        return wrapperWith("Table.stringArray", kObjectsMember,
                                           [](NrbfWriter& out) {
                                               out.memberReference(3);
                                               out.arraySingleObject(3, 1);
                                               out.objectString(4, "a");
                                           });
                    },
                    readStrings, "member item is System.Object[], not System.String[]"},
        HostileList{"ItemIsAString",
                    [] {
                        return wrapperWith("Table.stringArray", typeOf(NrbfBinaryType::String),
                                           [](NrbfWriter& out) { out.objectString(3, "a"); });
                    },
                    readStrings, "member item is System.String, not System.String[]"},
        HostileList{"TwoDimensions",
                    [] {
                        return wrapperWith("Table.intArray", kObjectsMember, [](NrbfWriter& out) {
                            out.memberReference(3);
                            // One row of two elements, hence the two primitives below. Their
                            // number must be the product of the lengths.
                            const std::int32_t lengths[] = {1, 2};
                            out.binaryArray(
                                3, NrbfArrayShape::Rectangular, lengths, {},
                                typeOf(NrbfBinaryType::Primitive, NrbfPrimitive::Int32));
                            out.primitive(1);
                            out.primitive(2);
                        });
                    },
                    readInts, "member item is System.Int32[,], not System.Int32[]"},
        HostileList{"NotFromZero",
                    [] {
                        return wrapperWith("Table.intArray", kObjectsMember, [](NrbfWriter& out) {
                            out.memberReference(3);
                            const std::int32_t lengths[] = {1};
                            // A lower bound of 5 puts the single element at index 5. The list
                            // counts from 0, so the array is refused although its rank is 1.
                            const std::int32_t bounds[] = {5};
                            out.binaryArray(
                                3, NrbfArrayShape::SingleOffset, lengths, bounds,
                                typeOf(NrbfBinaryType::Primitive, NrbfPrimitive::Int32));
                            out.primitive(1);
                        });
                    },
                    readInts, "not System.Int32[]"},
        HostileList{"IntsPastTheEnd",
                    [] {
                        Bytes b = wrapperStart("Table.intArray", 7);
                        b.u8(8).i32(2).u8(9).i32(3);
                        // 1000 ints need 4000 bytes, while two ints and the end marker leave 9.
                        b.u8(15).i32(3).i32(1000).u8(8).i32(1).i32(2).u8(11);
                        return b.data;
                    },
                    readInts, "array of 1000 Int32 runs past the end"},
        HostileList{"BoolsPastTheEnd",
                    [] {
                        Bytes b = wrapperStart("Table.boolArray", 7);
                        b.u8(1).i32(2).u8(9).i32(3);
                        // The first 1 after the length is the element code. What remains is one
                        // bool and the end marker, the 2 bytes in the message.
                        b.u8(15).i32(3).i32(100).u8(1).u8(1).u8(11);
                        return b.data;
                    },
                    readBools, "array of 100 Boolean runs past the end (2 bytes left)"},
        HostileList{"NegativeLength",
                    [] {
                        Bytes b = wrapperStart("Table.intArray", 7);
                        b.u8(8).i32(2).u8(9).i32(3);
                        b.u8(15).i32(3).i32(-1).u8(8);
                        return b.data;
                    },
                    readInts, "array length -1 is negative"},
        HostileList{"StringsBeyondTheLimit",
                    [] {
                        // Claims two billion strings and holds one: no room is made for the rest.
                        Bytes b = wrapperStart("Table.stringArray", 6);
                        b.i32(2).u8(9).i32(3);
                        b.u8(17).i32(3).i32(0x7fffffff).u8(6).i32(4).lps("a");
                        return b.data;
                    },
                    readStrings, "more than the limit"},
        HostileList{"FewerStringsThanItsLength",
                    [] {
                        Bytes b = wrapperStart("Table.stringArray", 6);
                        b.i32(2).u8(9).i32(3);
                        // The end marker arrives in place of the second element. Offset 0x87 is
                        // 135: 17 header bytes, 76 for the library, 33 for the class, then 4 for
                        // the library id and 5 for the reference.
                        b.u8(17).i32(3).i32(5).u8(6).i32(4).lps("a").u8(11);
                        return b.data;
                    },
                    readStrings, "System.String[] (object 3 at 0x87) has 1 of its 5 elements"},
        HostileList{"StringLongerThanTheData",
                    [] {
                        Bytes b = wrapperStart("Table.stringArray", 6);
                        b.i32(2).u8(9).i32(3);
                        b.u8(17).i32(3).i32(1).u8(6).i32(4).lps("abc");
                        // Cuts "abc" down to "a" while its prefix still says 3.
                        b.data.resize(b.data.size() - 2);
                        return b.data;
                    },
                    readStrings, "runs past the end"},
        HostileList{"StringElementIsAClass",
                    [] {
                        return wrapperWith("Table.stringArray", kStringsMember,
                                           [](NrbfWriter& out) {
                                               out.memberReference(3);
                                               const std::int32_t lengths[] = {2};
                                               out.binaryArray(3, NrbfArrayShape::Single, lengths,
                                                               {}, typeOf(NrbfBinaryType::String));
                                               out.objectString(4, "a");
                                               // The second element refers to the wrapper itself.
                                               // The id exists and resolves, so only a check of the
                                               // element's own type can catch it; the message
                                               // counts elements from 0, hence item 1.
                                               out.memberReference(1);
                                           });
                    },
                    readStrings,
                    "Table.stringArray item 1 is Table.stringArray, not "
                    "System.String"}),
    [](const ::testing::TestParamInfo<HostileList>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace game::Table
