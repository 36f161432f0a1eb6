/*
 * Times closest-point queries and point-and-rotation lookups on one shared course shape, which
 * each benchmark builds before its timed loop so that path construction stays out of the
 * measurement.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/kits/path/bezier_path.h"
#include "engine/kits/path/vertex_path.h"

namespace {

/// A winding course about 200 m long, sampled to about 2,000 vertices.
engine::VertexPath windingCourse() {
    std::vector<engine::Vec3> points;
    for (int i = 0; i <= 20; ++i) {
        const float z = static_cast<float>(i) * 10.0f;
        points.push_back({std::sin(z * 0.05f) * 8.0f, std::sin(z * 0.02f) * 2.0f, z});
    }
    const engine::BezierPath bezier = engine::BezierPath::through(points, false);
    // The spacing depends on a length known only once the curve is sampled, so a first pass at 0.1
    // measures it; dividing by 1999 gaps then gives about 2,000 vertices.
    const float length = engine::VertexPath(bezier, 0.1f).length();
    return engine::VertexPath(bezier, length / 1999.0f);
}

void BM_ClosestDistanceAlongPath(benchmark::State& state) {
    const engine::VertexPath path = windingCourse();
    // Query points spread along and beside the course.
    std::vector<engine::Vec3> queries;
    for (int i = 0; i < 64; ++i) {
        // Dividing by 63, not 64, puts the last query at exactly t = 1, so both ends are covered.
        const float t = static_cast<float>(i) / 63.0f;
        queries.push_back(path.getPointAtTime(t) + engine::Vec3(1.5f, 0.5f, -0.25f));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.getClosestDistanceAlongPath(queries[next]));
        next = (next + 1) % queries.size();
    }
    state.counters["vertices"] = static_cast<double>(path.vertexCount());
}
BENCHMARK(BM_ClosestDistanceAlongPath);

void BM_PointAndRotationAtTime(benchmark::State& state) {
    const engine::VertexPath path = windingCourse();
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.getPointAtTime(t));
        benchmark::DoNotOptimize(path.getRotationAtTime(t));
        // About 1,429 iterations take t from 0 to 1, so successive lookups use different
        // positions.
        t += 0.0007f;
    }
}
BENCHMARK(BM_PointAndRotationAtTime);

}  // namespace
