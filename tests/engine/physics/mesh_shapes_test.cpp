// Shapes made from meshes: built-in meshes as exact solids, inertia from the solids, shapes
// shared through the world's cache, and thrown things that come to rest on a road's triangles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/primitive_fit.h"
#include "engine/render/primitive_mesh.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using Kind = PrimitiveFit::Kind;

TEST(PrimitiveFitTest, BuiltInMeshesBecomeTheSolidsTheyStandFor) {
    const struct {
        PrimitiveType type;
        Vec3 scale;
        std::optional<Kind> kind;
        Vec3 halfExtents;  // box, cylinder
        float radius;      // sphere, capsule
        float cylinderHeight;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, Kind::Box, {0.5f, 0.5f, 0.5f}, 0, 0},
        {PrimitiveType::Cube, {0.46f, -0.34f, 2}, Kind::Box, {0.23f, 0.17f, 1}, 0, 0},
        {PrimitiveType::Sphere, {0.8f, 0.8f, 0.8f}, Kind::Sphere, {}, 0.4f, 0},
        {PrimitiveType::Sphere, {0.09f, 0.05f, 0.09f}, std::nullopt, {}, 0, 0},  // an egg
        {PrimitiveType::Cylinder,
         {0.055f, 0.01f, 0.055f},
         Kind::Cylinder,
         {0.0275f, 0.01f, 0.0275f},
         0,
         0},
        {PrimitiveType::Cylinder, {1, 1, 2}, std::nullopt, {}, 0, 0},  // elliptic
        {PrimitiveType::Capsule, {1, 1, 1}, Kind::Capsule, {}, 0.5f, 1},
        {PrimitiveType::Capsule, {0.4f, 2, 0.4f}, Kind::Capsule, {}, 0.2f, 3.6f},
        {PrimitiveType::Capsule, {1, 0.2f, 1}, std::nullopt, {}, 0, 0},  // squashed to a lens
        {PrimitiveType::Plane, {1, 1, 1}, std::nullopt, {}, 0, 0},
        {PrimitiveType::Quad, {1, 1, 1}, std::nullopt, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << primitiveName(c.type) << " at " << c.scale.x << ","
                                          << c.scale.y << "," << c.scale.z);
        const auto fit = fitPrimitive(*createPrimitiveMesh(c.type), c.scale);
        ASSERT_EQ(fit.has_value(), c.kind.has_value());
        if (!fit)
            continue;
        EXPECT_EQ(fit->kind, *c.kind);
        EXPECT_THAT(fit->halfExtents, Near3(c.halfExtents, 1e-5f));
        EXPECT_NEAR(fit->radius, c.radius, 1e-5f);
        EXPECT_NEAR(fit->cylinderHeight, c.cylinderHeight, 1e-5f);
    }
}

TEST(PrimitiveFitTest, OtherMeshesStayHulls) {
    // Loaded content and cut pieces carry other names; an edited built-in is no longer the solid.
    auto loaded = std::make_shared<Mesh>(*createPrimitiveMesh(PrimitiveType::Cube));
    loaded->setName("Goods/Robot Head");
    EXPECT_FALSE(fitPrimitive(*loaded, Vec3(1)));

    auto edited = std::make_shared<Mesh>(*createPrimitiveMesh(PrimitiveType::Cube));
    std::vector<Vec3> positions = edited->positions();
    for (Vec3& p : positions)
        p.y = std::min(p.y, 0.1f);  // cut off at the top
    edited->setPositions(positions);
    edited->recalculateBounds();
    EXPECT_FALSE(fitPrimitive(*edited, Vec3(1)));
}

using MeshShapesTest = PhysicsTest;

TEST_F(MeshShapesTest, InertiaComesFromTheSolidsNotTheirBoundingBox) {
    const auto sphereMesh = createPrimitiveMesh(PrimitiveType::Sphere);
    const float unitBall = std::cbrt(3.0f / (4.0f * 3.14159265f));  // the radius of 1 m^3
    const struct {
        const char* name;
        float mass;
        std::function<void(SceneObject&)> build;
        Vec3 inertia;
    } cases[] = {
        // 2/5 m r^2 = 0.064, where the 0.8 m box round the ball would say 0.107.
        {"sphere collider", 1,
         [this](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(0.4f); },
         Vec3(0.064f)},
        {"sphere mesh, convex", 1,
         [&](SceneObject& o) {
             o.node().setLocalScale(Vec3(0.8f));
             auto& c = o.addComponent<MeshCollider>();
             c.setSharedMesh(sphereMesh);
             c.setConvex(true);
         },
         Vec3(0.064f)},
        // m/12 (b^2 + c^2) per axis for a 1 x 2 x 3 box of 2 kg.
        {"box", 2,
         [this](SceneObject& o) {
             box(o, {1, 2, 3});
         },
         Vec3(13.0f / 6, 10.0f / 6, 5.0f / 6)},
        // Off the node, a box is still a box about its own centre of mass.
        {"box off centre", 1,
         [this](SceneObject& o) {
             box(o).setCenter({0, 1, 0});
         },
         Vec3(1.0f / 6)},
        // A ball and a box of the same volume, 1 m apart: half the mass each, 0.5 m from the
        // common centre, plus 2/5 m r^2 and m/6 of their own.
        {"ball and box", 2,
         [this, unitBall](SceneObject& o) {
             SceneObject& ball = object("ball", o.node().position(), &o.node());
             ball.addComponent<SphereCollider>().setRadius(unitBall);
             SceneObject& cube = object("cube", o.node().position() + Vec3(1, 0, 0), &o.node());
             box(cube);
         },
         Vec3(0.4f * unitBall * unitBall + 1.0f / 6) + Vec3(0, 0.5f, 0.5f)},
        // Two equal balls of radius 0.5 at x = +-1, half the mass each: 2/5 m r^2 + m d^2.
        {"two balls on a bar", 2,
         [this](SceneObject& o) {
             for (float x : {-1.0f, 1.0f}) {
                 SceneObject& ball = object("ball", o.node().position() + Vec3(x, 0, 0), &o.node());
                 ball.addComponent<SphereCollider>();
             }
         },
         Vec3(0.2f, 0.2f + 2, 0.2f + 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = object(c.name, {0, 10, 0});
        c.build(o);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setMass(c.mass);
        step();
        EXPECT_THAT(rb.inertiaTensor(), Near3(c.inertia, 2e-3f));
        scene.destroyImmediate(o);
    }
}

/// A flat strip of road as the course builds it: cross-sections every 0.2 m, as triangles.
std::shared_ptr<Mesh> roadMesh(float length, float width) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    const int rows = static_cast<int>(length / 0.2f) + 1;
    constexpr int kAcross = 8;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < kAcross; ++i) {
            const float x = -width / 2 + width * static_cast<float>(i) / (kAcross - 1);
            positions.emplace_back(x, 0, 0.2f * static_cast<float>(r) - 5);
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int i = 0; i + 1 < kAcross; ++i) {
            const auto a = static_cast<std::uint32_t>(r * kAcross + i);
            const auto b = a + 1;
            const auto c = a + kAcross;
            const auto d = c + 1;
            // Clockwise seen from above, so the faces point up.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setName("Road");
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(indices));
    mesh->recalculateBounds();
    return mesh;
}

/// `road` with every triangle on corners of its own: its triangles meet only where their
/// corners lie, as a mesh welded by position rather than by index.
std::shared_ptr<Mesh> unwelded(const Mesh& road) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i : road.allTriangles()) {
        indices.push_back(static_cast<std::uint32_t>(positions.size()));
        positions.push_back(road.positions()[i]);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(indices));
    mesh->recalculateBounds();
    return mesh;
}

/// `road` with a fin standing on one of its inner edges behind the start, which makes that
/// edge one of three triangles.
std::shared_ptr<Mesh> withFin(const Mesh& road) {
    std::vector<Vec3> positions = road.positions();
    std::vector<std::uint32_t> indices = road.allTriangles();
    // The first triangle's diagonal, an inner edge.
    const std::uint32_t a = indices[1];
    const std::uint32_t b = indices[2];
    positions.push_back((positions[a] + positions[b]) * 0.5f + Vec3(0, 0.5f, 0));
    indices.insert(indices.end(), {a, b, static_cast<std::uint32_t>(positions.size() - 1)});
    auto mesh = std::make_shared<Mesh>();
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(indices));
    mesh->recalculateBounds();
    return mesh;
}

TEST_F(MeshShapesTest, MeshShapesAreSharedByMeshAndScaleAndOutliveTheirColliders) {
    const auto cube = createPrimitiveMesh(PrimitiveType::Cube);
    const auto hull = [&](const Vec3& scale) -> SceneObject& {
        SceneObject& o = object("piece", {0, 0, 0});
        o.node().setLocalScale(scale);
        auto& c = o.addComponent<MeshCollider>();
        c.setSharedMesh(cube);
        c.setConvex(true);
        return o;
    };
    hull(Vec3(1));
    step();
    const ShapeCacheStats first = world.shapeCacheStats();
    EXPECT_EQ(first.built, 1u);
    hull(Vec3(1));
    step();
    EXPECT_EQ(world.shapeCacheStats().built, 1u) << "the same mesh at the same scale";
    EXPECT_EQ(world.shapeCacheStats().reused, first.reused + 1);
    hull(Vec3(2, 1, 1));
    step();
    EXPECT_EQ(world.shapeCacheStats().built, 2u) << "another scale is another shape";

    // A level's road, built anew on every load from the same layout, is built once.
    const auto road = [&] {
        SceneObject& o = object("road", {0, 0, 0});
        o.addComponent<MeshCollider>().setSharedMesh(roadMesh(40, 7));
        return &o;
    };
    SceneObject* level = road();
    step();
    const std::size_t built = world.shapeCacheStats().built;
    scene.destroyImmediate(*level);
    step();
    road();
    step();
    EXPECT_EQ(world.shapeCacheStats().built, built) << "the reloaded road's triangles are known";
    object("longer road", {0, 0, 0}).addComponent<MeshCollider>().setSharedMesh(roadMesh(41, 7));
    step();
    EXPECT_EQ(world.shapeCacheStats().built, built + 1);
}

TEST_F(MeshShapesTest, AHullOutlastsManyScalesOfMeshesThatAreBuiltAsPrimitives) {
    const auto sphere = createPrimitiveMesh(PrimitiveType::Sphere);
    const auto cube = createPrimitiveMesh(PrimitiveType::Cube);
    const auto convex = [&](const std::shared_ptr<Mesh>& mesh, const Vec3& scale) {
        SceneObject& o = object("piece", {0, 0, 0});
        o.node().setLocalScale(scale);
        auto& c = o.addComponent<MeshCollider>();
        c.setSharedMesh(mesh);
        c.setConvex(true);
        step();
        scene.destroyImmediate(o);
    };
    // A flattened ball is no primitive: a hull of every point, the dearest shape to build.
    const Vec3 flattened(0.15f, 0.085f, 0.15f);
    convex(sphere, flattened);
    const std::size_t built = world.shapeCacheStats().built;
    for (int i = 1; i <= 100; ++i)
        convex(cube, Vec3(1.0f + 0.01f * static_cast<float>(i), 1, 1));
    const std::size_t cubes = world.shapeCacheStats().built - built;
    EXPECT_EQ(cubes, 100u) << "each scale of the cube is a box of its own";
    convex(sphere, flattened);
    EXPECT_EQ(world.shapeCacheStats().built, built + cubes) << "the ball's hull was kept";
}

TEST_F(MeshShapesTest, APieceCutFromAMeshIsForgottenWithItsMesh) {
    auto piece = std::make_shared<Mesh>(*createPrimitiveMesh(PrimitiveType::Cube));
    piece->setName("cut piece");
    SceneObject& o = object("piece", {0, 0, 0});
    auto& c = o.addComponent<MeshCollider>();
    c.setSharedMesh(piece);
    c.setConvex(true);
    step();
    const std::size_t held = world.shapeCacheStats().held;
    scene.destroyImmediate(o);
    piece.reset();
    // The next hull asked for sweeps out the ones whose meshes are gone.
    SceneObject& next = object("next", {0, 0, 0});
    auto& n = next.addComponent<MeshCollider>();
    n.setSharedMesh(createPrimitiveMesh(PrimitiveType::Cube));
    n.setConvex(true);
    step();
    EXPECT_EQ(world.shapeCacheStats().held, held) << "one gone, one come";
}

TEST_F(MeshShapesTest, ThrownGoodsComeToRestAndSleepOnTheRoadsTriangles) {
    // However the road's triangles meet, contacts ignore the edges between them.
    const auto cylinder = createPrimitiveMesh(PrimitiveType::Cylinder);
    const auto sphere = createPrimitiveMesh(PrimitiveType::Sphere);
    const auto cube = createPrimitiveMesh(PrimitiveType::Cube);
    const auto part = [&](SceneObject& item, const std::shared_ptr<Mesh>& mesh, const Vec3& at,
                          const Vec3& scale) {
        SceneObject& p = object("part", item.node().position() + at, &item.node());
        p.node().setLocalScale(scale);
        auto& c = p.addComponent<MeshCollider>();
        c.setSharedMesh(mesh);
        c.setConvex(true);
    };
    const struct {
        const char* name;
        std::function<void(SceneObject&)> build;
        int yaw;  // degrees off the road's heading
    } cases[] = {
        {"one box round the item",
         [this](SceneObject& o) {
             box(o, {0.5f, 0.4f, 0.6f});
         },
         30},
        {"a set of built-in parts",
         [&](SceneObject& o) {
             part(o, cube, {0, 0.17f, 0}, {0.46f, 0.34f, 0.34f});
             part(o, cylinder, {0.1f, 0.2f, -0.18f}, {0.055f, 0.01f, 0.055f});
             part(o, sphere, {0, 0.36f, 0}, Vec3(0.09f));
             for (float x : {-0.2f, 0.2f})
                 for (float z : {-0.14f, 0.14f})
                     part(o, cube, {x, -0.02f, z}, {0.045f, 0.04f, 0.045f});
         },
         -45},
    };
    const std::shared_ptr<Mesh> plain = roadMesh(60, 30);
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    } roads[] = {
        {"triangles sharing corners", plain},
        {"triangles on corners of their own", unwelded(*plain)},
        {"a fin on an inner edge", withFin(*plain)},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        auto& road = object("road", {0, 0, 0});
        road.addComponent<MeshCollider>().setSharedMesh(r.mesh);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SceneObject& item = object(c.name, {0, 1, 0});
            c.build(item);
            auto& rb = item.addComponent<Rigidbody>();
            rb.setCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
            const float yaw = glm::radians(static_cast<float>(c.yaw));
            rb.addForce(Vec3(std::sin(yaw), 0, std::cos(yaw)) * 12.0f, ForceMode::VelocityChange);
            int steps = 0;
            constexpr int kEightSeconds = 400;  // of flight, sliding and 2 s at rest
            while (!rb.isSleeping() && steps < kEightSeconds) {
                step();
                ++steps;
            }
            EXPECT_TRUE(rb.isSleeping())
                << "still moving at " << glm::length(rb.velocity()) << " m/s, turning at "
                << glm::length(rb.angularVelocity()) << " rad/s";
            EXPECT_GT(item.node().position().y, -0.05f) << "on the road, not through it";
            EXPECT_GT(item.node().position().z, 2.0f) << "it flew forward first";
            scene.destroyImmediate(item);
        }
        scene.destroyImmediate(road);
    }
}

}  // namespace
}  // namespace engine::testing
