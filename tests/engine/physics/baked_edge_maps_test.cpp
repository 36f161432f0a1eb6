// Edge maps read from files baked ahead: the same map as computing it, and a file that does not
// fit (stale, foreign, damaged) is passed over for a computed map without a word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/baked_edge_maps.h"
#include "engine/physics/baked_shape_files.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

/// A rolling strip with a ridge across it and a fin on one edge: convex, concave, flat and
/// three-triangle edges, so the map holds every kind of entry.
std::shared_ptr<Mesh> hillyRoad(float length = 12) {
    // With the default length of 12 there are 25 rows of 5 vertices, so 24 x 4 quads give 192
    // triangles, and the fin makes 193. The length sets the row count alone, so roads of different
    // lengths share their first rows but are different meshes.
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    constexpr int kAcross = 5;
    const int rows = static_cast<int>(length / 0.5f) + 1;
    for (int r = 0; r < rows; ++r) {
        const float z = 0.5f * static_cast<float>(r);
        // The comparison adds a whole metre to row 6, at z 3, which is the ridge; the sine gives
        // the rest its gentle convex and concave folds.
        for (int i = 0; i < kAcross; ++i)
            positions.emplace_back(static_cast<float>(i) - 2, 0.4f * std::sin(z) + (r == 6), z);
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int i = 0; i + 1 < kAcross; ++i) {
            const auto a = static_cast<std::uint32_t>(r * kAcross + i);
            const auto c = a + kAcross;
            // Both triangles wind so that their normals point up, and they share the diagonal from
            // c to a + 1.
            indices.insert(indices.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    }
    positions.emplace_back(0.5f, 1, 0.25f);
    // Indices 1 and 2 are the ends of the first quad's diagonal, which two triangles already
    // share, so the fin is the third on that edge. Its tip has to be appended first, because its
    // index is taken from the size of the positions.
    indices.insert(indices.end(), {indices[1], indices[2], std::uint32_t(positions.size() - 1)});
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(indices));
    mesh->recalculateBounds();
    return mesh;
}

// Exclusive-or with a non-zero mask changes the byte whatever it held, so a flip cannot leave the
// file as it was. The offset must lie inside the string.
void flipByte(std::string& bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
}

TEST(BakedEdgeMapsTest, AReadMapIsTheComputedMapEntryForEntry) {
    const auto road = hillyRoad();
    // The second scale is uneven and mirrors z, so the map is also compared where the triangles
    // are stretched and turned inside out.
    for (const Vec3 scale : {Vec3(1), Vec3(1.5f, 1, -2)}) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << scale.x << "," << scale.y << "," << scale.z);
        const std::optional<EdgeMapContents> computed = computeEdgeMap(*road, scale);
        const std::optional<BakedEdgeFile> file = bakeEdgeMap(*road, scale);
        ASSERT_TRUE(computed && file);
        // Two empty maps would compare equal too; this and the convex count below make sure the
        // comparison has something to compare.
        ASSERT_GT(computed->entries.size(), 40u);
        int convex = 0;
        for (const EdgeMapEntry& e : computed->entries)
            convex += e.flags != 0;
        EXPECT_GT(convex, 0) << "the fixture has convex edges";
        const std::optional<EdgeMapContents> read = readEdgeMap(file->bytes, *road, scale);
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == *computed);
    }
}

TEST(BakedEdgeMapsTest, AFileThatDoesNotFitIsRefused) {
    const auto road = hillyRoad();
    const std::string good = bakeEdgeMap(*road, Vec3(1))->bytes;
    ASSERT_TRUE(readEdgeMap(good, *road, Vec3(1)));
    // Works on a copy of the mesh, so the road itself stays as baked. Vertex 7 is the middle of
    // the second row, at a height of about 0.19, where a float still resolves a change of 1e-6.
    // Counts and indices stay the same, so a reader has to notice the position itself.
    const auto moved = [&] {
        auto other = std::make_shared<Mesh>(*road);
        std::vector<Vec3> positions = other->positions();
        positions[7].y += 1e-6f;
        other->setPositions(std::move(positions));
        return other;
    }();
    // Each row builds its bytes afresh from the good file, so no damage carries over to the next.
    // The last three rows leave the bytes alone and change what the map is asked for: a slightly
    // different scale, a moved vertex, or a road one row longer.
    const struct {
        const char* what;
        std::function<std::string()> bytes;
        std::shared_ptr<Mesh> mesh;
        Vec3 scale;
    } cases[] = {
        {"empty", [] { return std::string(); }, road, Vec3(1)},
        {"header only", [&] { return good.substr(0, 60); }, road, Vec3(1)},
        {"last byte cut", [&] { return good.substr(0, good.size() - 1); }, road, Vec3(1)},
        {"an entry cut", [&] { return good.substr(0, good.size() - 28); }, road, Vec3(1)},
        {"a byte more", [&] { return good + '\0'; }, road, Vec3(1)},
        {"bad magic",
         [&] {
             auto b = good;
             flipByte(b, 0);
             return b;
         },
         road, Vec3(1)},
        {"other format",
         [&] {
             auto b = good;
             flipByte(b, 4);
             return b;
         },
         road, Vec3(1)},
        {"other Bullet",
         [&] {
             auto b = good;
             flipByte(b, 8);
             return b;
         },
         road, Vec3(1)},
        {"other parameter",
         [&] {
             auto b = good;
             flipByte(b, 50);
             return b;
         },
         road, Vec3(1)},
        {"damaged entry",
         [&] {
             auto b = good;
             // The last 8 bytes are the seal, so this lands 12 bytes ahead of it: the contents
             // change while the seal stays as baked.
             flipByte(b, b.size() - 20);
             return b;
         },
         road, Vec3(1)},
        {"damaged seal",
         [&] {
             auto b = good;
             flipByte(b, b.size() - 1);
             return b;
         },
         road, Vec3(1)},
        {"huge count",
         [&] {
             auto b = good;
             // The entry count is little-endian at offset 64, so byte 66 holds its bits 16 to 23
             // and the count becomes at least 0x7f0000, over eight million entries.
             b[66] = '\x7f';
             return b;
         },
         road, Vec3(1)},
        {"another scale", [&] { return good; }, road, Vec3(1, 1, 1.0001f)},
        {"a vertex moved", [&] { return good; }, moved, Vec3(1)},
        {"another mesh", [&] { return good; }, hillyRoad(12.5f), Vec3(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readEdgeMap(c.bytes(), *c.mesh, c.scale));
    }
}

// Reads four bytes, lowest first, whatever the byte order of the machine. The cast to unsigned
// char matters: a negative char would be sign-extended and fill the higher bytes with ones. Four
// bytes must exist from the offset on.
std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// The inverse of u32At: 257 is stored as 1, 1, 0, 0. It overwrites in place, so the file keeps its
// length and later offsets stay valid.
void setU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Files with a good seal but contents no bake writes, as a hostile file would be: each is refused
// by the reading behind the seal, without reading or allocating past what the file holds.
TEST(BakedEdgeMapsTest, ASealedFileWithImpossibleContentsIsRefused) {
    const auto road = hillyRoad();
    const std::string good = bakeEdgeMap(*road, Vec3(1))->bytes;
    // Where the fields are: the entry count, then the runs, the value table and the indices.
    constexpr std::size_t kCount = 64;
    constexpr std::size_t kRuns = 68;
    // The field counts indices, three to a triangle: 579 for this road's 193 triangles.
    const std::uint32_t triangles = u32At(good, 36) / 3;
    const std::uint32_t count = u32At(good, kCount);
    // The offsets below depend on this. A run takes 8 bytes, its first triangle and its length, so
    // with one run the value count is at 80 and the values start at 84. More runs would push both
    // back.
    ASSERT_EQ(u32At(good, kRuns), 1u) << "the fixture's map is one run of triangles";
    const std::size_t firstRun = kRuns + 4;
    const std::size_t valueCountAt = firstRun + 8;
    const std::uint32_t values = u32At(good, valueCountAt);
    // Keeps 0xff free as an index that no table entry answers to; the index cases below rely on
    // that, and on an index being one byte.
    ASSERT_LT(values, 255u);
    const std::size_t firstValue = valueCountAt + 4;
    // The control for the table below: since a resealed good file still reads, a refusal there
    // comes from the doctored field and not from the resealing.
    ASSERT_TRUE(readEdgeMap(resealEdgeMapFile(good), *road, Vec3(1)))
        << "resealing alone is no harm";

    const struct {
        const char* what;
        std::function<void(std::string&)> doctor;
    } cases[] = {
        {"more entries than triangles", [&](std::string& b) { setU32(b, kCount, triangles + 1); }},
        {"a count the file cannot hold", [&](std::string& b) { setU32(b, kCount, 0xffffffffu); }},
        {"more runs than entries", [&](std::string& b) { setU32(b, kRuns, count + 1); }},
        {"a run past the last triangle",
         [&](std::string& b) { setU32(b, firstRun, triangles - 1); }},
        {"an empty run", [&](std::string& b) { setU32(b, firstRun + 4, 0); }},
        {"runs short of the entries", [&](std::string& b) { setU32(b, firstRun + 4, count - 1); }},
        {"a triangle twice",
         [&](std::string& b) {
             // A second run over the first run's first triangle, the first one shorter by one.
             setU32(b, kRuns, 2);
             // The two runs still add up to the entry count, (count - 1) + 1, so the sum gives
             // nothing away and the overlap itself has to be noticed.
             setU32(b, firstRun + 4, count - 1);
             // Makes room for the second run directly behind the first. From here on valueCountAt
             // is the offset of that new run, and the value count has moved 8 bytes back.
             b.insert(valueCountAt, 8, '\0');
             setU32(b, valueCountAt, u32At(good, firstRun));
             setU32(b, valueCountAt + 4, 1);
         }},
        {"more values than entries", [&](std::string& b) { setU32(b, valueCountAt, count + 1); }},
        {"an unknown flag", [&](std::string& b) { setU32(b, firstValue, 64); }},
        {"an index past the table", [&](std::string& b) { b[b.size() - 9] = '\xff'; }},
        {"an index missing", [&](std::string& b) { b.erase(b.size() - 9, 1); }},
        {"an index more", [&](std::string& b) { b.insert(b.size() - 8, 1, '\0'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.doctor(bytes);
        // Resealing comes after the doctoring, or the stale seal would be reason enough to refuse
        // and the checks behind it would go untested.
        EXPECT_FALSE(readEdgeMap(resealEdgeMapFile(bytes), *road, Vec3(1)));
    }
}

/// A world whose baked files are kept in memory, some of them spoiled.
class BakedWorldTest : public PhysicsTest {
  protected:
    void SetUp() override {
        BakedShapeFiles files;
        files.read = [this](const std::string& name) -> std::optional<std::string> {
            // Counted before the lookup, so a miss counts as a look as well. Files put into stored
            // after SetUp are found too, since the map is searched at the time of the call.
            ++reads;
            const auto found = stored.find(name);
            if (found == stored.end())
                return std::nullopt;
            return found->second;
        };
        world.setBakedShapeFiles(std::move(files));
    }

    // The roads of one test pile up at the origin; the step lets the world take in the new
    // collider before the counters are compared.
    void placeRoad(const std::shared_ptr<Mesh>& mesh) {
        object("road", {0, 0, 0}).addComponent<MeshCollider>().setSharedMesh(mesh);
        step();
    }

    std::map<std::string, std::string> stored;
    int reads = 0;
};

TEST_F(BakedWorldTest, ARoadTakesItsBakedMapAndComputesOneWhenTheFileIsMissingOrSpoiled) {
    const auto baked = hillyRoad(10);
    const auto spoiled = hillyRoad(11);
    const auto missing = hillyRoad(12);
    const BakedEdgeFile good = *bakeEdgeMap(*baked, Vec3(1));
    stored[good.name] = good.bytes;
    BakedEdgeFile bad = *bakeEdgeMap(*spoiled, Vec3(1));
    // Spoiled inside but stored under its proper name, so the world finds this file and has to
    // turn it down, unlike the third road, which has no file.
    flipByte(bad.bytes, bad.bytes.size() / 2);
    stored[bad.name] = bad.bytes;

    placeRoad(baked);
    EXPECT_EQ(world.shapeCacheStats().edgeMapsRead, 1u);
    placeRoad(spoiled);
    placeRoad(missing);
    EXPECT_EQ(world.shapeCacheStats().edgeMapsRead, 1u);
    EXPECT_EQ(world.shapeCacheStats().built, 3u);
    EXPECT_EQ(reads, 3) << "one look per new mesh";
    // A new Mesh object with the contents of the first road, so the cache has to match by content
    // and not by pointer.
    placeRoad(hillyRoad(10));
    EXPECT_EQ(reads, 3) << "the cache keeps the road it read";

    EXPECT_TRUE(world.raycast({0.1f, 5, 3.1f}, {0, -1, 0})) << "and the roads are solid";
}

TEST_F(BakedWorldTest, TheBakingToolsWriterGetsEveryComputedMapAndNothingIsRead) {
    std::map<std::string, std::string> written;
    BakedShapeFiles files;
    // Replaces the reader from SetUp. It would find nothing, but it still counts, so the zero
    // below shows that it was not even asked while a writer is set.
    files.read = [this](const std::string&) -> std::optional<std::string> {
        ++reads;
        return std::nullopt;
    };
    files.write = [&written](const std::string& name, const std::string& bytes) {
        written[name] = bytes;
    };
    world.setBakedShapeFiles(std::move(files));
    const auto road = hillyRoad();
    placeRoad(road);
    EXPECT_EQ(reads, 0);
    // The road's node is unscaled, so baking at scale 1 has to give the same name and bytes as the
    // world wrote.
    const BakedEdgeFile expected = *bakeEdgeMap(*road, Vec3(1));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->first, expected.name);
    EXPECT_EQ(written.begin()->second, expected.bytes);
}

}  // namespace
}  // namespace engine::testing
