// A level's road collider made on load: from triangles the physics world has not seen (built:
// the BVH over every triangle) and from a layout played before (found in the world's shape
// cache by content, as a reload of one of the four road layouts is). Each iteration makes a
// new road mesh, puts a collider on it, runs one engine tick (where the shape is made) and
// removes it again. And the one hull of a thrown item, made on every throw from the corners of
// its parts' boxes (a robot of 12 cubes, 10 cylinders and 6 balls).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"

namespace {

using namespace engine;

/// A road of the course's size: 180 m, a cross-section every 0.2 m, 8 vertices across. `bump`
/// lifts one vertex, so different bumps are different triangles.
std::shared_ptr<Mesh> roadMesh(float bump) {
    constexpr int kRows = 900;
    constexpr int kAcross = 8;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < kAcross; ++i)
            positions.emplace_back(static_cast<float>(i) - 3.5f, 0.0f,
                                   0.2f * static_cast<float>(r));
    positions[kAcross * kRows / 2].y = bump;
    for (int r = 0; r + 1 < kRows; ++r) {
        for (int i = 0; i + 1 < kAcross; ++i) {
            const auto a = static_cast<std::uint32_t>(r * kAcross + i);
            indices.insert(indices.end(),
                           {a, a + kAcross, a + 1, a + 1, a + kAcross, a + kAcross + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(indices));
    mesh->recalculateBounds();
    return mesh;
}

void loadRoad(benchmark::State& state, bool sameLayout) {
    Engine engine;
    float bump = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        if (!sameLayout)
            bump += 1e-3f;
        auto mesh = roadMesh(bump);
        state.ResumeTiming();
        SceneObject& road = engine.scene().createObject("road");
        road.addComponent<MeshCollider>().setSharedMesh(mesh);
        engine.tick(Time::kFixedDeltaTime);
        engine.scene().destroyImmediate(road);
    }
}

void BM_RoadColliderNewLayout(benchmark::State& state) {
    loadRoad(state, false);
}
void BM_RoadColliderLayoutPlayedBefore(benchmark::State& state) {
    loadRoad(state, true);
}

/// The corners of the robot's parts' boxes in its own frame, spread over a 0.5 m item, as the
/// game passes them.
std::shared_ptr<Mesh> robotOutline() {
    std::vector<Vec3> points;
    const auto add = [&](int count, const Vec3& half) {
        for (int i = 0; i < count; ++i) {
            const Vec3 at(0.04f * static_cast<float>(i % 5) - 0.1f,
                          0.05f * static_cast<float>(i % 7), 0.03f * static_cast<float>(i % 3));
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 pick((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                (corner & 4) ? 1.0f : -1.0f);
                points.push_back(at + pick * half);
            }
        }
    };
    add(12, Vec3(0.06f));                  // cubes
    add(10, Vec3(0.025f, 0.05f, 0.025f));  // cylinders
    add(6, Vec3(0.04f));                   // balls
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions(std::move(points));
    mesh->recalculateBounds();
    return mesh;
}

void BM_ThrownItemOutlineHull(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = robotOutline();  // a new mesh every throw, as the game makes
        state.ResumeTiming();
        SceneObject& item = engine.scene().createObject("item");
        auto& collider = item.addComponent<MeshCollider>();
        collider.setSharedMesh(mesh);
        collider.setConvex(true);
        engine.tick(Time::kFixedDeltaTime);
        engine.scene().destroyImmediate(item);
    }
    state.counters["points"] = static_cast<double>(robotOutline()->vertexCount());
}

BENCHMARK(BM_RoadColliderNewLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadColliderLayoutPlayedBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThrownItemOutlineHull)->Unit(benchmark::kMillisecond);

}  // namespace
