// Baked edge-map files: any bytes as the contents of a file baked for a small hilly strip, behind
// a good header and a good seal (a file that gets past both is where a hostile one does harm).
// A map that reads holds at most one entry per triangle, and reads the same a second time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/baked_edge_maps.h"
#include "fuzz/fuzz_check.h"

namespace {

/// Where the baked contents begin: after the magic, versions, key and parameters.
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kSealSize = 8;
constexpr int kAcross = 4;
constexpr int kRows = 6;

std::shared_ptr<engine::Mesh> strip() {
    std::vector<engine::Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < kAcross; ++i)
            positions.emplace_back(static_cast<float>(i), std::sin(static_cast<float>(r)),
                                   static_cast<float>(r));
    for (int r = 0; r + 1 < kRows; ++r) {
        for (int i = 0; i + 1 < kAcross; ++i) {
            const auto a = static_cast<std::uint32_t>(r * kAcross + i);
            const auto c = a + kAcross;
            indices.insert(indices.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(indices));
    return mesh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::shared_ptr<engine::Mesh> mesh = strip();
    static const std::string header =
        engine::bakeEdgeMap(*mesh, engine::Vec3(1))->bytes.substr(0, kHeaderSize);
    const std::string contents(reinterpret_cast<const char*>(data), size);

    // As it comes: nearly always refused at the seal, and never read past its end.
    (void)engine::readEdgeMap(contents, *mesh, engine::Vec3(1));

    const std::string file =
        engine::resealEdgeMapFile(header + contents + std::string(kSealSize, '\0'));
    const auto map = engine::readEdgeMap(file, *mesh, engine::Vec3(1));
    if (!map)
        return 0;
    const std::size_t triangles = (kAcross - 1) * (kRows - 1) * 2;
    if (map->entries.size() > triangles)
        fuzz::fail("at most one entry per triangle");
    for (const engine::EdgeMapEntry& e : map->entries)
        if (e.triangle < 0 || static_cast<std::size_t>(e.triangle) >= triangles)
            fuzz::fail("entries are the mesh's triangles");
    const auto again = engine::readEdgeMap(file, *mesh, engine::Vec3(1));
    if (!again || !(*again == *map))
        fuzz::fail("a file reads the same every time");
    return 0;
}
