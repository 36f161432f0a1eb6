/*
 * Times cutting a sphere mesh in two with a plane. The sphere is built once, outside the timed
 * loop, and the same cut is repeated on it, so the triangle counts reported beside the time
 * describe every pass.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/kits/slicer/mesh_slicer.h"

namespace {

using engine::Vec2;
using engine::Vec3;

/// A latitude-longitude sphere of radius 1 with normals and uvs (seam vertices doubled):
/// 72 segments round, 70 bands, 9,936 triangles.
std::shared_ptr<engine::Mesh> sphere() {
    constexpr int kSegments = 72, kBands = 70;
    constexpr float kPi = 3.14159265358979f;
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    // Bands run from the pole at y = 1 down to y = -1. Both loops include their end value, giving
    // 71 x 73 = 5,183 vertices; segment 72 repeats the position of segment 0 but has u = 1 instead
    // of 0.
    for (int band = 0; band <= kBands; ++band) {
        const float theta = kPi * static_cast<float>(band) / kBands;
        for (int seg = 0; seg <= kSegments; ++seg) {
            const float phi = 2 * kPi * static_cast<float>(seg) / kSegments;
            const Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
            positions.push_back(p);
            normals.push_back(p);
            uvs.push_back({static_cast<float>(seg) / kSegments, static_cast<float>(band) / kBands});
        }
    }
    std::vector<std::uint32_t> tris;
    const auto at = [](int band, int seg) {
        // A row holds 73 vertices, not 72, so at(1, 0) is 73.
        return static_cast<std::uint32_t>(band * (kSegments + 1) + seg);
    };
    for (int band = 0; band < kBands; ++band)
        for (int seg = 0; seg < kSegments; ++seg) {
            const std::uint32_t a = at(band, seg), b = at(band, seg + 1);
            const std::uint32_t c = at(band + 1, seg + 1), d = at(band + 1, seg);
            // At the top pole a and b coincide, and at the bottom one c and d do, so the triangle
            // that would have no area is left out: 2 x 70 x 72 - 2 x 72 = 9,936.
            if (band != 0)
                tris.insert(tris.end(), {a, b, d});
            if (band != kBands - 1)
                tris.insert(tris.end(), {b, c, d});
        }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setPositions(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setUvs(std::move(uvs));
    mesh->setTriangles(std::move(tris));
    mesh->recalculateBounds();
    return mesh;
}

void BM_SliceSphere(benchmark::State& state) {
    const auto mesh = sphere();
    // Tilted, near the middle: the longest cut outline this sphere has.
    const Vec3 point(0.05f, 0.1f, -0.03f), normal(0.2f, 1.0f, 0.35f);
    std::size_t capTriangles = 0;
    for (auto _ : state) {
        auto hulls = engine::sliceMesh(*mesh, point, normal);
        // Submesh 1 of a hull is counted as the cap, with three indices to a triangle. The result
        // is used unchecked, which relies on the plane crossing the sphere; it passes about 0.09
        // from the centre.
        capTriangles = hulls->upper->triangles(1).size() / 3;
        benchmark::DoNotOptimize(hulls);
    }
    state.counters["triangles"] = static_cast<double>(mesh->triangles(0).size() / 3);
    state.counters["capTriangles"] = static_cast<double>(capTriangles);
}
BENCHMARK(BM_SliceSphere)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
