/*
 * Reads sample streams from disk and compares the resulting graphs with known contents. Each test
 * loads its bytes through LOAD_SAMPLE, which ends the test early when there are none, then calls
 * readNrbf and walks from the root with the lookup helpers. Besides plain values, the tests
 * compare object pointers, because shared strings, shared entities and cycles must resolve to one
 * object rather than to equal copies. They also check endOffset, which tells whether the reader
 * stopped at the end of the first message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_reader.h"
#include "nrbf_test_util.h"

// Real BinaryFormatter output, read from beside the repository; skipped where it is absent.

namespace engine {
namespace {

using nrbf_test::arrayAt;
using nrbf_test::classAt;
using nrbf_test::stringAt;

class NrbfSampleTest : public ::testing::Test {
  protected:
    // Returns an empty vector when the file does not exist; LOAD_SAMPLE takes emptiness as the
    // sign to skip.
    std::vector<std::uint8_t> sample(const std::string& name) {
        const auto file = nrbf_test::samplesDir() / name;
        if (!std::filesystem::exists(file))
            return {};
        return nrbf_test::readFile(file);
    }
};

// Has to be a macro: GTEST_SKIP returns from the function it appears in, so it must expand in the
// test body itself, and the declared variable must stay visible to the rest of the test. Use it as
// a statement of its own, before anything that needs the bytes.
#define LOAD_SAMPLE(var, name)                          \
    const std::vector<std::uint8_t> var = sample(name); \
    if (var.empty())                                    \
        GTEST_SKIP() << name << " is not in " << nrbf_test::samplesDir();

TEST_F(NrbfSampleTest, StringArrayHasNullsAndSharedStrings) {
    LOAD_SAMPLE(bytes, "tvarney-string_array.dat");
    const NrbfGraph graph = readNrbf(bytes);
    EXPECT_EQ(graph.endOffset(), bytes.size());
    const NrbfArray* array = graph.root().asArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(graph.root().typeName(), "System.String[]");
    ASSERT_EQ(array->elements.size(), 9u);
    // An expected nullopt stands for a null reference and "" for a real empty string, two cases
    // the reader must keep apart, as in elements 2 and 3.
    const std::vector<std::optional<std::string>> expected = {"Hello World",
                                                              "This is a test string",
                                                              std::nullopt,
                                                              "",
                                                              std::nullopt,
                                                              std::nullopt,
                                                              std::nullopt,
                                                              "Hello World",
                                                              ""};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isNull(array->elements[i]), !expected[i].has_value());
        // This runs for null elements too, so stringAt has to give a result equal to nullopt for
        // them.
        EXPECT_EQ(stringAt(graph, array->elements[i]), expected[i]);
    }
    // The repeated literals are one instance each, reached by MemberReference.
    EXPECT_EQ(graph.deref(array->elements[7]), graph.deref(array->elements[0]));
    EXPECT_EQ(graph.deref(array->elements[8]), graph.deref(array->elements[3]));
}

TEST_F(NrbfSampleTest, GameDataHasAListStructsWithNegativeIdsAndSharedEntities) {
    LOAD_SAMPLE(bytes, "tvarney-game_data.dat");
    const NrbfGraph graph = readNrbf(bytes);
    EXPECT_EQ(graph.endOffset(), bytes.size());
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_EQ(root.name(), "TestData.GameData");
    ASSERT_NE(graph.libraryName(root.info->libraryId), nullptr);
    EXPECT_EQ(*graph.libraryName(root.info->libraryId),
              "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

    const NrbfClass& list = classAt(graph, *root.member("entities"));
    // Only the start is compared, since a generic type's name goes on after the comma with the
    // assembly details of its argument.
    EXPECT_TRUE(list.name().starts_with("System.Collections.Generic.List`1[[TestData.Entity,"));
    // The list's logical size is 2, while its backing array below has 4 slots; code that walks
    // _items must stop at _size.
    EXPECT_EQ(std::get<std::int32_t>(*list.member("_size")), 2);
    EXPECT_EQ(std::get<std::int32_t>(*list.member("_version")), 2);
    const NrbfArray& items = arrayAt(graph, *list.member("_items"));
    EXPECT_EQ(items.typeName(), "TestData.Entity[]");
    ASSERT_EQ(items.elements.size(), 4u);  // the capacity, padded with nulls
    EXPECT_TRUE(isNull(items.elements[2]));
    EXPECT_TRUE(isNull(items.elements[3]));
    const NrbfClass& first = classAt(graph, items.elements[0]);
    const NrbfClass& second = classAt(graph, items.elements[1]);
    EXPECT_EQ(first.info, second.info);  // the second is a ClassWithId
    EXPECT_EQ(stringAt(graph, *first.member("entityName")), "");
    // Pointer equality shows that both entities share one empty string object.
    EXPECT_EQ(graph.deref(*first.member("entityName")), graph.deref(*second.member("entityName")));
    EXPECT_EQ(std::get<std::uint64_t>(*second.member("xp")), 0u);

    const NrbfClass& map = classAt(graph, *root.member("map"));
    EXPECT_EQ(std::get<std::uint32_t>(*map.member("width")), 10u);
    const NrbfArray& tiles = arrayAt(graph, *map.member("tiles"));
    EXPECT_EQ(tiles.typeName(), "TestData.Tile[,]");
    EXPECT_EQ(tiles.lengths, (std::vector<std::int32_t>{10, 10}));
    ASSERT_EQ(tiles.elements.size(), 100u);
    for (const auto& tile : tiles.elements)
        EXPECT_LT(graph.deref(tile)->id, 0);  // structs are written inline
    // Maps a tile position to the flat row-major element, so (2, 3) is index 2 * 10 + 3 = 23 and
    // (7, 7) is 77. It returns the object pointer, which lets the checks below compare identity
    // with the entries of the entity list.
    const auto entityOf = [&](int row, int column) {
        return graph.deref(*classAt(graph, tiles.elements[row * 10 + column]).member("entity"));
    };
    EXPECT_EQ(entityOf(2, 3), graph.deref(items.elements[0]));
    EXPECT_EQ(entityOf(7, 7), graph.deref(items.elements[1]));
    // A tile without an entity holds a null, which deref reports as nullptr.
    EXPECT_EQ(entityOf(0, 0), nullptr);
}

TEST_F(NrbfSampleTest, PrimitivesHaveEveryTypeAndTrailingBytes) {
    LOAD_SAMPLE(bytes, "tvarney-primitives.dat");
    const NrbfGraph graph = readNrbf(bytes);
    EXPECT_EQ(graph.endOffset(), 0x160u);  // an older, longer stream follows MessageEnd
    // Makes sure the sample really has bytes after MessageEnd; otherwise the check above would not
    // show that the reader stops there.
    EXPECT_LT(graph.endOffset(), bytes.size());
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_EQ(root.name(), "TestData.Primitives");
    ASSERT_EQ(root.members.size(), 14u);
    // std::get throws if the variant holds another alternative, so each of these lines checks the
    // decoded type along with the value.
    EXPECT_EQ(std::get<bool>(*root.member("bool_v")), true);
    EXPECT_EQ(std::get<std::uint8_t>(*root.member("byte_v")), 75);
    EXPECT_EQ(std::get<std::int8_t>(*root.member("sbyte_v")), -39);
    EXPECT_EQ(std::get<std::int16_t>(*root.member("short_v")), -30754);
    EXPECT_EQ(std::get<std::uint16_t>(*root.member("ushort_v")), 61937);
    EXPECT_EQ(std::get<std::int32_t>(*root.member("int_v")), -2019964829);
    EXPECT_EQ(std::get<std::uint32_t>(*root.member("uint_v")), 4082738291u);
    EXPECT_EQ(std::get<std::int64_t>(*root.member("long_v")), -9122372936854775843ll);
    EXPECT_EQ(std::get<std::uint64_t>(*root.member("ulong_v")), 17446744973709521615ull);
    EXPECT_EQ(std::get<float>(*root.member("float_v")), 745.01f);
    EXPECT_EQ(std::get<double>(*root.member("double_v")), 829.0192);
    // Decimals are kept as text because this one has 28 significant digits, more than a double can
    // represent.
    EXPECT_EQ(std::get<NrbfDecimal>(*root.member("decimal_v")).text,
              "4310865659943.575646355933126");
    const auto& date = std::get<NrbfDateTime>(*root.member("datetime_v"));
    EXPECT_EQ(date.ticks(), 1010101010);
    EXPECT_EQ(date.kind(), 2);
    // A tick is 100 nanoseconds, so 324161010 ticks are 32.416101 seconds.
    EXPECT_EQ(std::get<NrbfTimeSpan>(*root.member("timespan_v")).ticks, 324161010);
}

TEST_F(NrbfSampleTest, PaintDocumentHasTwoLibrariesAndACycleToTheRoot) {
    LOAD_SAMPLE(bytes, "pypdn-imageRawNRBF.bin");
    const NrbfGraph graph = readNrbf(bytes);
    EXPECT_EQ(graph.endOffset(), bytes.size());
    const NrbfClass& root = *graph.root().asClass();
    EXPECT_EQ(root.name(), "PaintDotNet.Document");
    EXPECT_EQ(std::get<std::int32_t>(*root.member("width")), 800);
    EXPECT_EQ(std::get<std::int32_t>(*root.member("height")), 600);

    const NrbfClass& layers = classAt(graph, *root.member("layers"));
    EXPECT_EQ(layers.name(), "PaintDotNet.LayerList");
    // The layer list points back to the document that owns it, so code that walks the graph
    // without remembering visited objects would not terminate.
    EXPECT_EQ(graph.deref(*layers.member("parent")), &graph.root());
    // .NET prefixes a private field inherited from a base class with that class's name and a plus
    // sign, so the lookup needs the full "ArrayList+_size". One of the four slots in the backing
    // array is in use.
    EXPECT_EQ(std::get<std::int32_t>(*layers.member("ArrayList+_size")), 1);
    const NrbfArray& layerItems = arrayAt(graph, *layers.member("ArrayList+_items"));
    ASSERT_EQ(layerItems.elements.size(), 4u);
    const NrbfClass& layer = classAt(graph, layerItems.elements[0]);
    EXPECT_EQ(layer.name(), "PaintDotNet.BitmapLayer");
    const NrbfClass& properties = classAt(graph, *layer.member("Layer+properties"));
    EXPECT_EQ(stringAt(graph, *properties.member("name")), "Background");
    EXPECT_EQ(std::get<std::uint8_t>(*properties.member("opacity")), 255);
    const NrbfObject* blendMode = graph.deref(*properties.member("blendMode"));
    ASSERT_NE(blendMode, nullptr);
    EXPECT_LT(blendMode->id, 0);  // a boxed enum written inline
    // A boxed enum is read as a class whose number sits in the member value__.
    EXPECT_EQ(std::get<std::int32_t>(*blendMode->asClass()->member("value__")), 0);
    // An empty array is still an object, so arrayAt finds it and its element count is 0, unlike a
    // null member.
    EXPECT_EQ(arrayAt(graph, *properties.member("userMetadataItems")).elements.size(), 0u);

    const NrbfClass& surface = classAt(graph, *layer.member("surface"));
    ASSERT_NE(graph.libraryName(surface.info->libraryId), nullptr);
    // Compares library names rather than ids, to show that the surface class and the document
    // class come from different assemblies.
    EXPECT_NE(*graph.libraryName(surface.info->libraryId),
              *graph.libraryName(root.info->libraryId));
    // The length agrees with the image size checked above: 800 * 600 * 4 = 1920000.
    EXPECT_EQ(std::get<std::int64_t>(*classAt(graph, *surface.member("scan0")).member("length64")),
              1920000);

    const NrbfClass& version = classAt(graph, *root.member("savedWith"));
    EXPECT_EQ(version.info->libraryId, kNrbfSystemLibrary);
    EXPECT_EQ(std::get<std::int32_t>(*version.member("_Minor")), 21);
}

}  // namespace
}  // namespace engine
