/*
 * Checks that readNrbf turns a byte stream into the expected NrbfGraph. The streams come from the
 * shared everyRecordStream helper, from bytes typed in by hand, and from NrbfWriter calls that
 * build a small stream inside a test. Results are checked by starting at graph.root(), looking
 * members up by name and following their values with deref or the arrayAt, classAt and stringAt
 * helpers. Writer calls have to follow stream order: the header first, a class's member values in
 * declared order right after the class record, and messageEnd last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_reader.h"
#include "engine/assets/nrbf/nrbf_writer.h"
#include "every_record_stream.h"
#include "nrbf_test_util.h"

namespace engine {
namespace {

using nrbf_test::arrayAt;
using nrbf_test::classAt;
using nrbf_test::stringAt;

// Walks one graph from its root, member by member. The ASSERT lines guard pointers and sizes that
// the lines after them dereference or index, while the EXPECT lines let the walk go on after a
// mismatch.
TEST(NrbfReaderTest, EveryRecordTypeDecodesIntoTheGraph) {
    const auto stream = nrbf_test::everyRecordStream();
    const NrbfGraph graph = readNrbf(stream.bytes);
    EXPECT_EQ(graph.endOffset(), stream.end);  // the junk after MessageEnd is not read
    ASSERT_NE(graph.libraryName(2), nullptr);
    EXPECT_EQ(*graph.libraryName(2), "Demo");
    ASSERT_NE(graph.libraryName(13), nullptr);
    EXPECT_EQ(*graph.libraryName(13), "Other");

    const NrbfObject& rootObject = graph.root();
    EXPECT_EQ(rootObject.id, 1);
    ASSERT_NE(rootObject.asClass(), nullptr);
    const NrbfClass& root = *rootObject.asClass();
    EXPECT_EQ(root.name(), "Demo.Root");
    EXPECT_EQ(root.info->libraryId, 2);
    ASSERT_EQ(root.members.size(), 10u);
    EXPECT_EQ(std::get<std::int32_t>(*root.member("count")), 7);
    EXPECT_EQ(stringAt(graph, *root.member("label")), "hi");
    EXPECT_EQ(graph.deref(*root.member("self")), &rootObject);  // the cycle resolves

    const NrbfArray& numbers = arrayAt(graph, *root.member("numbers"));
    EXPECT_EQ(numbers.typeName(), "System.Int32[]");
    // The int literals become the std::int32_t alternative of NrbfValue, so the comparison covers
    // the element type as well as the numbers.
    EXPECT_EQ(numbers.elements, (std::vector<NrbfValue>{1, 2, 3}));

    const NrbfArray& things = arrayAt(graph, *root.member("things"));
    EXPECT_EQ(things.typeName(), "System.Object[]");
    ASSERT_EQ(things.elements.size(), 6u);
    // A primitive in an object array sits directly in the element and is read with std::get,
    // whereas the strings further on are reached through the graph.
    EXPECT_EQ(std::get<double>(things.elements[0]), 2.5);
    for (int i : {1, 2, 3})
        EXPECT_TRUE(isNull(things.elements[i])) << i;
    // A back reference and an inline string: both point at shared objects of the graph.
    EXPECT_EQ(graph.deref(things.elements[4]), graph.deref(*root.member("label")));
    EXPECT_EQ(stringAt(graph, things.elements[5]), "x");

    const NrbfArray& words = arrayAt(graph, *root.member("words"));
    EXPECT_EQ(words.typeName(), "System.String[]");
    ASSERT_EQ(words.elements.size(), 4u);
    EXPECT_EQ(stringAt(graph, words.elements[0]), "hi");
    EXPECT_TRUE(isNull(words.elements[1]));
    EXPECT_TRUE(isNull(words.elements[2]));
    EXPECT_EQ(stringAt(graph, words.elements[3]), "y");

    const NrbfArray& grid = arrayAt(graph, *root.member("grid"));
    EXPECT_EQ(grid.typeName(), "Demo.Cell[,]");
    EXPECT_EQ(grid.shape, NrbfArrayShape::Rectangular);
    EXPECT_EQ(grid.lengths, (std::vector<std::int32_t>{2, 2}));
    ASSERT_EQ(grid.elements.size(), 4u);
    // Expected cells in row-major order: [0,0], [0,1], [1,0], [1,1]. An id of 0 marks the null
    // slot at [1,0], whose entry in cellValues is never compared.
    const int cellIds[] = {-1, -2, 0, -3};
    const int cellValues[] = {10, 11, 0, 12};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (cellIds[i] == 0) {
            EXPECT_TRUE(isNull(grid.elements[i]));
            continue;
        }
        EXPECT_EQ(graph.deref(grid.elements[i])->id, cellIds[i]);
        const NrbfClass& cell = classAt(graph, grid.elements[i]);
        EXPECT_EQ(cell.name(), "Demo.Cell");
        EXPECT_EQ(std::get<std::int32_t>(*cell.member("v")), cellValues[i]);
    }
    // ClassWithId instances share the first one's metadata.
    EXPECT_EQ(classAt(graph, grid.elements[0]).info, classAt(graph, grid.elements[3]).info);

    const NrbfClass& loose = classAt(graph, *root.member("loose"));
    // This class record carries no member types, so the type of p has to come from the value's own
    // record, which is why it is still known to be an Int64.
    EXPECT_TRUE(loose.info->memberTypes.empty());
    EXPECT_EQ(std::get<std::int64_t>(*loose.member("p")), 5);
    const NrbfArray& jagged = arrayAt(graph, *loose.member("q"));
    EXPECT_EQ(jagged.typeName(), "System.Int32[][]");
    // Comparing pointers rather than contents proves that the inner array is the very object the
    // root's numbers member refers to, not an equal copy.
    EXPECT_EQ(graph.deref(jagged.elements[0]), graph.deref(*root.member("numbers")));
    EXPECT_TRUE(isNull(jagged.elements[1]));

    const NrbfClass& version = classAt(graph, *root.member("version"));
    // A class from the system library is marked by this constant instead of the id of a library
    // record.
    EXPECT_EQ(version.info->libraryId, kNrbfSystemLibrary);
    EXPECT_EQ(std::get<std::int32_t>(*version.member("_Major")), 4);

    const NrbfClass& list = classAt(graph, *root.member("list"));
    EXPECT_EQ(std::get<std::int32_t>(*list.member("_size")), 2);
    const NrbfArray& items = arrayAt(graph, *list.member("_items"));
    EXPECT_EQ(items.shape, NrbfArrayShape::SingleOffset);
    // The lower bound is kept beside the elements and does not shift them: the item with logical
    // index 5 is elements[0], and index 6 is elements[1].
    EXPECT_EQ(items.lowerBounds, (std::vector<std::int32_t>{5}));
    // The explicit std::int16_t matters, because a plain -1 would select the Int32 alternative,
    // and variants holding different alternatives never compare equal.
    EXPECT_EQ(items.elements, (std::vector<NrbfValue>{std::int16_t{-1}, std::int16_t{300}}));
}

TEST(NrbfReaderTest, MembersAreFoundByNameOnly) {
    // The stream is a temporary that is destroyed at the end of this statement, so the checks
    // below rely on the graph not pointing into its bytes.
    const NrbfGraph graph = readNrbf(nrbf_test::everyRecordStream().bytes);
    const NrbfClass& root = *graph.root().asClass();
    // A failed lookup gives nullptr rather than an exception, so code that is unsure of a name
    // must test the result before dereferencing it.
    EXPECT_EQ(root.member("Count"), nullptr);  // names compare exactly
    EXPECT_EQ(root.member("missing"), nullptr);
    EXPECT_EQ(root.info->memberIndex("self"), 6u);
}

// Bypasses NrbfWriter, since a mistake shared by writer and reader would cancel out in a round
// trip. The header is 17 bytes: a record type followed by four little-endian Int32 fields, the
// first of which names object 1 as the root.
TEST(NrbfReaderTest, ReadsAStreamWrittenByHand) {
    // An untyped system class whose one member is a MemberPrimitiveTyped Single, and a
    // string of 200 bytes whose length takes a two-byte prefix (0xC8 0x01).
    std::vector<std::uint8_t> bytes = {
        0x00, 0x01, 0,   0,    0,   0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0,    0,
        0,    0,    0,   0,    0,  // header
        0x02, 0x01, 0,   0,    0,   0x03, 'S',  '.',  'P',  0x02, 0,    0,
        0,    0x01, 'f', 0x01, 's', 0x08, 0x0B, 0x00, 0x00, 0xC0, 0x3F,  // f = 1.5f
        0x06, 0x02, 0,   0,    0,   0xC8, 0x01,  // s = string id 2, 200 bytes
    };
    // The payload must be as long as the prefix announces: 0xC8 contributes its low seven bits,
    // 72, and 0x01 contributes 1 * 128, giving 200. The 0x0B pushed next is the MessageEnd record.
    bytes.insert(bytes.end(), 200, 'a');
    bytes.push_back(0x0B);
    const NrbfGraph graph = readNrbf(bytes);
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_EQ(root.name(), "S.P");
    EXPECT_EQ(std::get<float>(*root.member("f")), 1.5f);
    EXPECT_EQ(stringAt(graph, *root.member("s")), std::string(200, 'a'));
}

TEST(NrbfReaderTest, StringLengthPrefixesOfEverySize) {
    // 7-bit groups, low first: 1 byte up to 127, 2 up to 16383, 3 up to 2097151.
    for (const std::size_t length : {0u, 1u, 127u, 128u, 16383u, 16384u, 300000u}) {
        SCOPED_TRACE(length);
        NrbfWriter w;
        w.header(1);
        w.objectString(1, std::string(length, 'z'));
        w.messageEnd();
        const NrbfGraph graph = readNrbf(w.bytes());
        // Length 0 must still give a string object, so the pointer is non-null and the size is 0;
        // an empty string is not a null.
        ASSERT_NE(graph.root().asString(), nullptr);
        EXPECT_EQ(graph.root().asString()->size(), length);
    }
}

// One parameter set for NrbfPrimitiveTest: a value, the type it must be read back as, and its
// encoded length.
struct PrimitiveCase {
    // Also becomes the suffix of the generated test name, so it has to be unique within the suite
    // and made of letters and digits.
    const char* name;
    NrbfPrimitive type;
    NrbfValue value;
    std::size_t size;  // bytes in the stream
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// PrimitiveCase; without it a failure would print the struct as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

// Has its own suite name because GoogleTest does not allow TEST and TEST_P to share one.
class NrbfPrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Each primitive both as a typed member (raw bytes) and as a MemberPrimitiveTyped record of an
// untyped class, and as the element type of an ArraySinglePrimitive.
TEST_P(NrbfPrimitiveTest, RoundTripsInEveryPosition) {
    const PrimitiveCase& c = GetParam();
    NrbfWriter w;
    w.header(1);
    w.library(2, "L");
    // The type descriptor holds the binary type, the primitive type, a class name and a library
    // id; fields that do not apply to the binary type are left empty or 0.
    const std::vector<NrbfMember> members = {{"v", {NrbfBinaryType::Primitive, c.type, {}, 0}},
                                             {"a", {NrbfBinaryType::Object, {}, {}, 0}},
                                             {"u", {NrbfBinaryType::Object, {}, {}, 0}}};
    w.classWithMembersAndTypes(1, "T.Typed", members, 2);
    // The raw value of v comes directly after the class record, so the growth in bytes across this
    // one call is the encoded size alone.
    const std::size_t before = w.bytes().size();
    w.primitive(c.value);
    EXPECT_EQ(w.bytes().size() - before, c.size);
    // The values of a and u follow v in declared order. Both are forward references, to the array
    // with id 3 and the class with id 4 written below.
    w.memberReference(3);
    w.memberReference(4);
    w.arraySinglePrimitive(3, 2, c.type);
    w.primitive(c.value);
    w.primitive(c.value);
    const std::vector<std::string> names = {"v"};
    w.classWithMembers(4, "T.Untyped", names, 2);
    w.memberPrimitiveTyped(c.value);
    w.messageEnd();

    const NrbfGraph graph = readNrbf(w.bytes());
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_EQ(*root.member("v"), c.value);
    // Checks which alternative the variant holds, so that an Int16 read back as an Int32 would
    // fail even if the number were right.
    EXPECT_EQ(primitiveTypeOf(*root.member("v")), c.type);
    EXPECT_EQ(graph.describe(*root.member("v")), toString(c.type));
    EXPECT_EQ(arrayAt(graph, *root.member("a")).elements,
              (std::vector<NrbfValue>{c.value, c.value}));
    EXPECT_EQ(*classAt(graph, *root.member("u")).member("v"), c.value);
}

// Sizes cover the whole encoding. Char is UTF-8, so U+00E9 takes 2 bytes, U+20AC takes 3 and
// U+1F600 takes 4. Decimal is length-prefixed text: 17 characters plus one prefix byte make 18.
// The integer cases sit at the limits of their ranges, where a wrong width or sign shows up.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, NrbfPrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"BooleanTrue", NrbfPrimitive::Boolean, true, 1},
        PrimitiveCase{"BooleanFalse", NrbfPrimitive::Boolean, false, 1},
        PrimitiveCase{"Byte", NrbfPrimitive::Byte, std::uint8_t{255}, 1},
        PrimitiveCase{"CharAscii", NrbfPrimitive::Char, char32_t{'A'}, 1},
        PrimitiveCase{"CharTwoBytes", NrbfPrimitive::Char, char32_t{0xE9}, 2},
        PrimitiveCase{"CharThreeBytes", NrbfPrimitive::Char, char32_t{0x20AC}, 3},
        PrimitiveCase{"CharFourBytes", NrbfPrimitive::Char, char32_t{0x1F600}, 4},
        PrimitiveCase{"Decimal", NrbfPrimitive::Decimal, NrbfDecimal{"-79228162514264.3"}, 18},
        PrimitiveCase{"Double", NrbfPrimitive::Double, 829.0192, 8},
        PrimitiveCase{"Int16", NrbfPrimitive::Int16, std::int16_t{-32768}, 2},
        PrimitiveCase{"Int32", NrbfPrimitive::Int32, std::numeric_limits<std::int32_t>::min(), 4},
        PrimitiveCase{"Int64", NrbfPrimitive::Int64, std::numeric_limits<std::int64_t>::min(), 8},
        PrimitiveCase{"SByte", NrbfPrimitive::SByte, std::int8_t{-128}, 1},
        PrimitiveCase{"Single", NrbfPrimitive::Single, 745.01f, 4},
        PrimitiveCase{"SingleDenormal", NrbfPrimitive::Single, 1e-45f, 4},
        PrimitiveCase{"TimeSpan", NrbfPrimitive::TimeSpan, NrbfTimeSpan{-324161010}, 8},
        PrimitiveCase{"DateTime", NrbfPrimitive::DateTime, NrbfDateTime{(2ull << 62) | 1010101010},
                      8},
        PrimitiveCase{"UInt16", NrbfPrimitive::UInt16, std::uint16_t{65535}, 2},
        PrimitiveCase{"UInt32", NrbfPrimitive::UInt32, std::uint32_t{4294967295u}, 4},
        PrimitiveCase{"UInt64", NrbfPrimitive::UInt64, std::uint64_t{18446744073709551615ull}, 8}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(NrbfReaderTest, DateTimeSplitsTicksAndKind) {
    // The kind occupies the top two bits and the ticks the low 62, so shifting 2 left by 62 sets
    // the kind without touching the tick count.
    const NrbfDateTime local{(2ull << 62) | 1010101010};
    EXPECT_EQ(local.ticks(), 1010101010);
    EXPECT_EQ(local.kind(), 2);
}

TEST(NrbfReaderTest, NullAndStringPrimitivesAreReadAsValuesOfTheirOwn) {
    NrbfWriter w;
    w.header(1);
    const std::vector<std::string> names = {"n", "s"};
    w.systemClassWithMembers(1, "S.X", names);
    // The null primitive is written byte by byte: a record type and a primitive type, with no
    // payload after them.
    w.u8(static_cast<std::uint8_t>(NrbfRecordType::MemberPrimitiveTyped));
    w.u8(static_cast<std::uint8_t>(NrbfPrimitive::Null));
    w.memberPrimitiveTyped(std::string("text"));
    w.messageEnd();
    const NrbfGraph graph = readNrbf(w.bytes());
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_TRUE(isNull(*root.member("n")));
    // This string has no object id and lives inside the value itself, hence std::get instead of
    // stringAt.
    EXPECT_EQ(std::get<std::string>(*root.member("s")), "text");
}

TEST(NrbfReaderTest, ReferencesMayPointForwardOrBackAndNullRunsFillArrays) {
    // An object array of 600: a forward reference, 300 nulls (ObjectNullMultiple), a back
    // reference to itself, 298 nulls (ObjectNullMultiple256 twice).
    NrbfWriter w;
    w.header(1);
    // The runs and references must add up to the declared length: 1 + 300 + 1 + 255 + 43 = 600.
    w.arraySingleObject(1, 600);
    w.memberReference(2);
    w.nullRun(300);
    w.memberReference(1);
    w.nullRun(255);
    w.nullRun(43);
    w.objectString(2, "later");
    w.messageEnd();
    const NrbfGraph graph = readNrbf(w.bytes());
    const NrbfArray& array = *graph.root().asArray();
    ASSERT_EQ(array.elements.size(), 600u);
    EXPECT_EQ(stringAt(graph, array.elements[0]), "later");
    // Element 0 is the forward reference and 1 to 300 are the first null run, which puts the self
    // reference at 301.
    EXPECT_EQ(graph.deref(array.elements[301]), &graph.root());
    std::size_t nulls = 0;
    for (const auto& e : array.elements)
        nulls += isNull(e);
    EXPECT_EQ(nulls, 598u);
}

TEST(NrbfReaderTest, EmptyClassesAndArrays) {
    NrbfWriter w;
    w.header(1);
    const std::vector<NrbfMember> members = {{"a", {NrbfBinaryType::Object, {}, {}, 0}},
                                             {"b", {NrbfBinaryType::Object, {}, {}, 0}}};
    w.systemClassWithMembersAndTypes(1, "S.Holder", members);
    w.memberReference(2);
    w.memberReference(3);
    w.systemClassWithMembers(2, "S.Empty", {});
    // The element count is the product of the lengths, 0 * 5 = 0, so no element records follow;
    // the rank of two still shows in the type name as [,].
    const std::int32_t lengths[] = {0, 5};
    w.binaryArray(3, NrbfArrayShape::Rectangular, lengths, {}, {NrbfBinaryType::String, {}, {}, 0});
    w.messageEnd();
    const NrbfGraph graph = readNrbf(w.bytes());
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_TRUE(classAt(graph, *root.member("a")).members.empty());
    const NrbfArray& empty = arrayAt(graph, *root.member("b"));
    EXPECT_EQ(empty.typeName(), "System.String[,]");
    EXPECT_TRUE(empty.elements.empty());
}

TEST(NrbfReaderTest, DeeplyNestedInlineObjectsNeedNoRecursion) {
    // 200,000 structs, each written inline as the member of the one before.
    constexpr int kDepth = 200000;
    NrbfWriter w;
    w.header(1);
    w.library(2, "L");
    const std::vector<NrbfMember> members = {{"next", {NrbfBinaryType::Class, {}, "L.Node", 2}}};
    w.classWithMembersAndTypes(1, "L.Node", members, 2);
    // Adds kDepth - 1 instances that reuse the metadata of object 1. Each record stands where its
    // predecessor's next value is expected, so nothing closes until the single null after the
    // loop.
    for (int i = 2; i <= kDepth; ++i)
        w.classWithId(-i, 1);
    w.objectNull();
    w.messageEnd();
    const NrbfGraph graph = readNrbf(w.bytes());
    EXPECT_EQ(graph.objects().size(), static_cast<std::size_t>(kDepth));
    int depth = 1;
    // Counts nodes iteratively. The innermost member is null, deref turns it into nullptr, and the
    // loop ends before node is used again.
    for (const NrbfObject* node = &graph.root();
         (node = graph.deref(node->asClass()->members[0])) != nullptr;)
        ++depth;
    EXPECT_EQ(depth, kDepth);
}

}  // namespace
}  // namespace engine
