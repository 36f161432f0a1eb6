#include "engine/render/primitive_mesh.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr int kAroundSegments = 24;  // segments round the Y axis (sphere, capsule, cylinder)
constexpr int kArcSegments = 16;     // segments from pole to pole of a sphere

/// Vertex streams and indices being built; `finish` puts them in a mesh.
struct Builder {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    /// One triangle, wound so that its face normal agrees with its vertices' normals; triangles
    /// with no area (at a pole) are left out.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(face, face) < 1e-12f)
            return;
        const Vec3 want = normals[a] + normals[b] + normals[c];
        if (glm::dot(face, want) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    /// Two triangles over the quad a-b-c-d (in order round its edge).
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    /// A (columns + 1) x (rows + 1) vertex grid, quads between neighbours.
    template <class Fn>
    void grid(int columns, int rows, Fn&& at) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c) {
                const Vec2 uv(static_cast<float>(c) / static_cast<float>(columns),
                              static_cast<float>(r) / static_cast<float>(rows));
                Vec3 p, n;
                at(uv, p, n);
                vertex(p, n, uv);
            }
        const auto stride = static_cast<std::uint32_t>(columns + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const std::uint32_t i =
                    first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                quad(i, i + 1, i + 1 + stride, i + stride);
            }
    }

    /// A surface of revolution round Y: `profile` gives, for t from 0 (top) to 1 (bottom), the
    /// radius, the height and the normal's (outward, up) parts.
    template <class Profile>
    void lathe(int steps, Profile&& profile) {
        grid(kAroundSegments, steps, [&](const Vec2& uv, Vec3& p, Vec3& n) {
            const float angle = uv.x * glm::two_pi<float>();
            const Vec2 dir(std::cos(angle), std::sin(angle));
            float radius, y;
            Vec2 normal;
            profile(1.0f - uv.y, radius, y, normal);  // rows run bottom to top
            p = Vec3(dir.x * radius, y, dir.y * radius);
            n = glm::normalize(Vec3(dir.x * normal.x, normal.y, dir.y * normal.x));
        });
    }

    /// A flat disc at height y facing +Y (up) or -Y.
    void cap(float radius, float y, bool up) {
        const Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
        const std::uint32_t centre = vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (int i = 0; i <= kAroundSegments; ++i) {
            const float angle =
                static_cast<float>(i) / static_cast<float>(kAroundSegments) * glm::two_pi<float>();
            const Vec2 dir(std::cos(angle), std::sin(angle));
            vertex({dir.x * radius, y, dir.y * radius}, n, Vec2(0.5f) + dir * 0.5f);
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kAroundSegments); ++i)
            triangle(centre, first + i, first + i + 1);
    }

    std::shared_ptr<Mesh> finish(std::string_view name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->setName(std::string(name));
        mesh->setPositions(std::move(positions));
        mesh->setNormals(std::move(normals));
        mesh->setUvs(std::move(uvs));
        mesh->setTriangles(std::move(indices));
        mesh->recalculateBounds();
        return mesh;
    }
};

/// The point of a sphere of radius 0.5 at arc fraction t from the top pole (0) to the bottom (1).
void sphereProfile(float t, float& radius, float& y, Vec2& normal) {
    const float theta = t * glm::pi<float>();
    normal = Vec2(std::sin(theta), std::cos(theta));
    radius = 0.5f * normal.x;
    y = 0.5f * normal.y;
}

void buildCube(Builder& b) {
    struct Face {
        Vec3 normal, u, v;
    };
    const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    }};
    for (const Face& f : faces) {
        b.grid(1, 1, [&](const Vec2& uv, Vec3& p, Vec3& n) {
            p = f.normal * 0.5f + f.u * (uv.x - 0.5f) + f.v * (uv.y - 0.5f);
            n = f.normal;
        });
    }
}

void buildCapsule(Builder& b) {
    // Top half-sphere (centre y 0.5), the straight side, bottom half-sphere (centre y -0.5): one
    // profile, the two equator rows making the side.
    constexpr int half = kArcSegments / 2;
    b.lathe(kArcSegments + 1, [](float t, float& radius, float& y, Vec2& normal) {
        const int step = static_cast<int>(std::lround(t * static_cast<float>(kArcSegments + 1)));
        const bool top = step <= half;
        const float arc =
            static_cast<float>(top ? step : step - 1) / static_cast<float>(kArcSegments);
        sphereProfile(arc, radius, y, normal);
        y += top ? 0.5f : -0.5f;
    });
}

}  // namespace

std::shared_ptr<Mesh> createPrimitiveMesh(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::Cube:
            buildCube(b);
            break;
        case PrimitiveType::Sphere:
            b.lathe(kArcSegments, sphereProfile);
            break;
        case PrimitiveType::Capsule:
            buildCapsule(b);
            break;
        case PrimitiveType::Cylinder:
            b.lathe(1, [](float t, float& radius, float& y, Vec2& normal) {
                radius = 0.5f;
                y = 1.0f - 2.0f * t;
                normal = Vec2(1.0f, 0.0f);
            });
            b.cap(0.5f, 1.0f, true);
            b.cap(0.5f, -1.0f, false);
            break;
        case PrimitiveType::Plane:
            b.grid(10, 10, [](const Vec2& uv, Vec3& p, Vec3& n) {
                p = Vec3(uv.x * 10.0f - 5.0f, 0.0f, uv.y * 10.0f - 5.0f);
                n = Vec3(0.0f, 1.0f, 0.0f);
            });
            break;
        case PrimitiveType::Quad:
            b.grid(1, 1, [](const Vec2& uv, Vec3& p, Vec3& n) {
                p = Vec3(uv.x - 0.5f, uv.y - 0.5f, 0.0f);
                n = Vec3(0.0f, 0.0f, -1.0f);
            });
            break;
    }
    std::shared_ptr<Mesh> mesh = b.finish(primitiveName(type));
    mesh->setEnclosesVolume(type != PrimitiveType::Plane && type != PrimitiveType::Quad);
    return mesh;
}

std::string_view primitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "";
}

std::optional<PrimitiveType> primitiveFromName(std::string_view name) {
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                            PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad})
        if (primitiveName(t) == name)
            return t;
    return std::nullopt;
}

}  // namespace engine
