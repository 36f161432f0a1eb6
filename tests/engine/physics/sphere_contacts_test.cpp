// Contacts of many probe spheres in one query, as particle systems ask for them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/render/primitive_mesh.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class SphereContactsTest : public PhysicsTest {};

TEST_F(SphereContactsTest, EachProbeGetsTheDeepestPointOfEveryColliderItTouches) {
    staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});  // top at y = 0
    staticBox("wall", {2.5f, 1, 0}, {1, 2, 1});      // left face at x = 2
    staticBox("zone", {-3, 0, 0}, Vec3(1), true);    // a trigger
    staticBox("ignored", {0, 0, 3}, Vec3(1)).setLayer(8);

    const std::vector<SphereProbe> probes = {
        {{0, 0.2f, 0}, 0.25f},    // 0: overlaps the floor by 0.05
        {{1.9f, 0.3f, 0}, 0.2f},  // 1: overlaps the wall by 0.1 and is clear of the floor
        {{0, 3, 0}, 0.5f},        // 2: in the air
        {{-3, 0.2f, 0}, 0.3f},    // 3: in the trigger and on the floor
        {{0, 0.3f, 3}, 0.5f},     // 4: on the floor and in a masked-out box
        {{0, 1, 0}, 0.0f},        // 5: no radius: skipped
    };
    const auto contacts = world.sphereContacts(probes, ~(1u << 8), QueryTriggers::Ignore);

    struct Expected {
        int probe;
        const char* collider;
        Vec3 normal;
        float separation;
    };
    const std::vector<Expected> expected = {
        {0, "floor", {0, 1, 0}, -0.05f},
        {1, "wall", {-1, 0, 0}, -0.1f},
        {3, "floor", {0, 1, 0}, -0.1f},
        {4, "floor", {0, 1, 0}, -0.2f},
    };
    ASSERT_EQ(contacts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const SphereContact& c = contacts[i];
        EXPECT_EQ(c.probe, expected[i].probe);
        EXPECT_EQ(c.collider->sceneObject().name(), expected[i].collider);
        EXPECT_THAT(c.normal, Near3(expected[i].normal, 1e-4f));
        EXPECT_NEAR(c.separation, expected[i].separation, 1e-3f);
    }
    EXPECT_NEAR(contacts[0].point.y, 0.0f, 1e-3f) << "on the floor's surface";
    EXPECT_NEAR(contacts[1].point.x, 2.0f, 1e-3f) << "on the wall's surface";
}

TEST_F(SphereContactsTest, BodiesAndTriangleMeshesReportTheirOwnColliders) {
    SceneObject& crate = object("crate", {0, 0, 0});
    crate.addComponent<Rigidbody>().setIsKinematic(true);
    box(crate);
    SceneObject& lid = object("lid", {0, 0.75f, 0}, &crate.node());
    box(lid, {1, 0.5f, 1});
    SceneObject& ground = object("ground", {0, -3, 0});
    auto& mesh = ground.addComponent<MeshCollider>();
    mesh.setSharedMesh(createPrimitiveMesh(PrimitiveType::Plane));

    const auto contacts =
        world.sphereContacts({{{0, 1.1f, 0}, 0.2f}, {{0, -2.9f, 0}, 0.2f}, {{0, 0, 0}, 0.1f}});
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0].collider->sceneObject().name(), "lid") << "a child of the compound";
    EXPECT_EQ(contacts[1].collider->sceneObject().name(), "ground");
    EXPECT_NEAR(contacts[1].separation, -0.1f, 1e-3f);
    EXPECT_EQ(contacts[2].collider->sceneObject().name(), "crate") << "inside the box";
    EXPECT_TRUE(world.sphereContacts({}).empty());
}

}  // namespace
}  // namespace engine::testing
