#pragma once

// The worlds the physics bench steps, described once so the engine and plain Bullet build the
// same ones.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace bench {

using engine::Vec3;

constexpr float kStep = 0.02f;
/// Steps between kicks; keeps the moving bodies moving (and awake).
constexpr int kKickEvery = 50;
/// A Rigidbody's default angular drag.
constexpr float kAngularDrag = 0.05f;

/// Bullet damping for a drag, as the engine converts it: drag d scales the velocity by
/// 1 / (1 + d dt) per step.
inline float bulletDamping(float drag) {
    const float perStep = 1.0f / (1.0f + drag * kStep);
    return 1.0f - std::pow(perStep, 1.0f / kStep);
}

/// One collider: a box (size), sphere (size.x = radius), capsule along y (size.x = radius,
/// size.y = height), convex hull of points or triangle mesh (points, triangles).
struct Piece {
    enum class Kind { Box, Sphere, Capsule, Hull, Triangles };
    Kind kind = Kind::Box;
    Vec3 position{0, 0, 0};
    Vec3 size{1, 1, 1};
    std::vector<Vec3> points;
    std::vector<std::uint32_t> triangles;
};

/// Where the step's queries look (levels only): a ray straight down and a sphere.
struct Probe {
    Vec3 rayOrigin;
    Vec3 sphereCenter;
};

struct BenchWorld {
    std::vector<Piece> statics;
    std::vector<Piece> triggers;
    /// Dynamic, mass 1.
    std::vector<Piece> bodies;
    /// One ray and one sphere query every step.
    bool queries = false;
    /// Every `kicked`-th body is kicked (1: all of them); the others lie where they landed.
    int kicked = 1;
    /// Kicks alternate forward and back along z instead of going any way.
    bool alongRoad = false;

    /// The same "random" velocity for body i at kick k in both worlds, or none for a body
    /// left alone.
    std::optional<Vec3> kick(int body, int k) const {
        if (body % kicked != 0)
            return std::nullopt;
        const std::uint32_t h = static_cast<std::uint32_t>(body * 7919 + k * 104729) * 2654435761u;
        if (alongRoad) {
            const float side = static_cast<float>(h % 200) * 0.01f - 1.0f;
            return Vec3(side, 0, k % 2 == 0 ? 3.0f : -3.0f);
        }
        const float angle = glm::radians(static_cast<float>(h % 3600) * 0.1f);
        return Vec3(std::cos(angle), 0, std::sin(angle)) * 4.0f;
    }

    Probe probeAt(int step) const {
        const float t = static_cast<float>(step);
        const float x = 3.0f * std::sin(t * 0.05f);
        const float z = 4.0f + std::fmod(t * 0.1f, 100.0f);
        return Probe{Vec3(x, 5.0f, z), Vec3(x, 0.5f, z)};
    }
};

inline Piece box(const Vec3& position, const Vec3& size) {
    Piece p;
    p.position = position;
    p.size = size;
    return p;
}

/// 50 static boxes (floor, walls, pillars), 10 trigger boxes, 20 rolling balls.
inline BenchWorld makeArena() {
    BenchWorld a;
    a.statics.push_back(box({0, -0.5f, 0}, {24, 1, 24}));
    a.statics.push_back(box({12.5f, 1, 0}, {1, 2, 24}));
    a.statics.push_back(box({-12.5f, 1, 0}, {1, 2, 24}));
    a.statics.push_back(box({0, 1, 12.5f}, {24, 2, 1}));
    a.statics.push_back(box({0, 1, -12.5f}, {24, 2, 1}));
    for (int i = 0; a.statics.size() < 50; ++i)  // pillars on a grid
        a.statics.push_back(box(
            {-9.0f + 3.0f * static_cast<float>(i % 7), 1, -9.0f + 3.0f * static_cast<float>(i / 7)},
            {0.8f, 2, 0.8f}));
    for (int i = 0; i < 10; ++i)
        a.triggers.push_back(
            box({-7.5f + 3.0f * static_cast<float>(i % 5), 1, i < 5 ? -4.5f : 4.5f}, {2, 2, 2}));
    for (int i = 0; i < 20; ++i) {
        Piece ball;
        ball.kind = Piece::Kind::Sphere;
        ball.size = Vec3(0.4f);
        ball.position = {-9.0f + 1.5f * static_cast<float>(i % 10) + 0.75f, 0.4f,
                         i < 10 ? -1.5f : 1.5f};
        a.bodies.push_back(ball);
    }
    return a;
}

/// A road as a level lays it: a triangle mesh 8 m wide and 120 m long with a gentle swell,
/// 16 x 240 cells (7,680 triangles).
inline Piece makeRoad() {
    constexpr int kAcross = 16;
    constexpr int kAlong = 240;
    Piece road;
    road.kind = Piece::Kind::Triangles;
    for (int j = 0; j <= kAlong; ++j)
        for (int i = 0; i <= kAcross; ++i) {
            const float x = -4.0f + 8.0f * static_cast<float>(i) / kAcross;
            const float z = 120.0f * static_cast<float>(j) / kAlong;
            road.points.emplace_back(x, 0.05f * std::sin(z * 0.7f) * std::cos(x * 0.9f), z);
        }
    for (int j = 0; j < kAlong; ++j)
        for (int i = 0; i < kAcross; ++i) {
            const auto at = [](int ii, int jj) {
                return static_cast<std::uint32_t>(jj * (kAcross + 1) + ii);
            };
            road.triangles.insert(road.triangles.end(),
                                  {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1),
                                   at(i + 1, j + 1)});
        }
    return road;
}

/// A lumpy convex piece, as a hull of 26 points on a squashed sphere of about `radius`.
inline Piece makeChunk(const Vec3& position, float radius, int seed) {
    Piece p;
    p.kind = Piece::Kind::Hull;
    p.position = position;
    for (int ring = 0; ring < 4; ++ring) {
        const float polar = glm::radians(30.0f + 40.0f * static_cast<float>(ring));
        for (int k = 0; k < 6; ++k) {
            const float around = glm::radians(60.0f * static_cast<float>(k) + 15.0f * ring);
            const float bump = 0.8f + 0.05f * static_cast<float>((seed * 31 + ring * 7 + k) % 8);
            p.points.emplace_back(radius * bump * std::sin(polar) * std::cos(around),
                                  0.7f * radius * bump * std::cos(polar),
                                  radius * bump * std::sin(polar) * std::sin(around));
        }
    }
    p.points.emplace_back(0, 0.7f * radius, 0);
    p.points.emplace_back(0, -0.7f * radius, 0);
    return p;
}

/// The road, two kerbs, 12 convex pieces and 8 primitives; two bodies in three slide, the rest
/// settle; a ray and a sphere query sweep along the road every step.
inline BenchWorld makeLevel() {
    BenchWorld level;
    level.queries = true;
    level.kicked = 3;
    level.alongRoad = true;
    level.statics.push_back(makeRoad());
    level.statics.push_back(box({-4.25f, 0.25f, 60}, {0.5f, 0.5f, 120}));
    level.statics.push_back(box({4.25f, 0.25f, 60}, {0.5f, 0.5f, 120}));
    for (int i = 0; i < 12; ++i)
        level.bodies.push_back(makeChunk(
            {-2.5f + static_cast<float>(i % 3) * 2.5f, 0.6f, 10.0f + 6.0f * static_cast<float>(i)},
            0.3f + 0.03f * static_cast<float>(i % 4), i));
    for (int i = 0; i < 8; ++i) {
        Piece p;
        p.position = {i % 2 == 0 ? -1.5f : 1.5f, 0.8f, 13.0f + 9.0f * static_cast<float>(i)};
        if (i < 3) {
            p.kind = Piece::Kind::Box;
            p.size = Vec3(0.5f, 0.4f, 0.6f);
        } else if (i < 6) {
            p.kind = Piece::Kind::Sphere;
            p.size = Vec3(0.3f);
        } else {
            p.kind = Piece::Kind::Capsule;
            p.size = Vec3(0.25f, 1.0f, 0);
        }
        level.bodies.push_back(p);
    }
    return level;
}

}  // namespace bench
