// A region's candidates found once by their broadphase bounds, then many probes tested against
// those alone: what a particle rope asks every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/primitive_mesh.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class BoundsQueriesTest : public PhysicsTest {
  protected:
    /// A bit of everything a rope meets: static boxes, a triangle-mesh road, a moving compound
    /// body, a kinematic sphere, a trigger and a collider on a layer the query leaves out.
    BoundsQueriesTest() {
        SceneObject& road = object("road", {0, 0, 0});
        road.node().setLocalScale({4, 1, 4});
        road.addComponent<MeshCollider>().setSharedMesh(createPrimitiveMesh(PrimitiveType::Plane));
        staticBox("kerb", {1.2f, 0.1f, 0}, {0.3f, 0.4f, 3});
        SceneObject& crate = bodyBox("crate", {-0.6f, 0.35f, 0.2f}, false, {0.5f, 0.5f, 0.5f});
        crate.node().setEulerAngles({10, 35, 5});
        SceneObject& lid = object("lid", {-0.6f, 0.15f, 0.6f}, &crate.node());
        box(lid, {0.6f, 0.1f, 0.3f});
        crate.getComponent<Rigidbody>()->setVelocity({0.5f, 0, 0});
        SceneObject& ball = object("ball", {0.4f, 0.25f, -0.5f});
        ball.addComponent<Rigidbody>().setIsKinematic(true);
        ball.addComponent<SphereCollider>().setRadius(0.25f);
        staticBox("zone", {0, 0.5f, 1}, Vec3(0.6f), true);
        staticBox("masked", {0, 0.2f, -1.2f}, Vec3(0.4f)).setLayer(8);
        staticBox("far away", {30, 0, 0}, Vec3(1));
        step(3);  // the crate moves, so its broadphase box is padded beyond its shape
    }

    /// A cord's worth of probes lying over and through all of it.
    static std::vector<SphereProbe> cord() {
        std::vector<SphereProbe> probes;
        for (int i = 0; i <= 60; ++i) {
            const float t = static_cast<float>(i) / 60.0f;
            probes.push_back({{-1.4f + 2.8f * t, 0.05f + 0.6f * t * (1 - t), 1.3f - 2.6f * t},
                              0.06f + 0.02f * static_cast<float>(i % 3)});
        }
        return probes;
    }

    static std::vector<std::string> names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (const Collider* c : colliders)
            out.push_back(c->sceneObject().name());
        return out;
    }

    static constexpr std::uint32_t kMask = ~(1u << 8);
};

TEST_F(BoundsQueriesTest, TheBoxFindsWhatMayTouchItByLayerAndTrigger) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(world.overlapBounds({-2, -0.5f, -2}, {2, 1, 2}, kMask, QueryTriggers::Ignore)),
              (Names{"road", "kerb", "crate", "lid", "ball"}))
        << "in world order, each collider of the compound once";
    EXPECT_EQ(
        names(world.overlapBounds({-2, -0.5f, -2}, {2, 1, 2}, kAllLayers, QueryTriggers::Collide)),
        (Names{"road", "kerb", "crate", "lid", "ball", "zone", "masked"}));
    EXPECT_EQ(names(world.overlapBounds({29, 0, 0}, {29.6f, 0.2f, 0.2f})), Names{"far away"});
    EXPECT_TRUE(world.overlapBounds({0, 5, 0}, {1, 6, 1}).empty()) << "nothing up there";
}

TEST_F(BoundsQueriesTest, ProbesAmongTheCandidatesMeetWhatTheWholeWorldWouldGive) {
    const std::vector<SphereProbe> probes = cord();
    const auto whole = world.sphereContacts(probes, kMask, QueryTriggers::Ignore);
    const auto near = world.overlapBounds({-1.6f, -0.2f, -1.5f}, {1.6f, 0.5f, 1.5f}, kMask,
                                          QueryTriggers::Ignore);
    const auto among = world.sphereContacts(probes, near);

    ASSERT_GT(whole.size(), 30u) << "the fixture touches something along most of the cord";
    std::vector<std::string> touched;
    for (const SphereContact& c : whole)
        touched.push_back(c.collider->sceneObject().name());
    for (const char* name : {"road", "kerb", "crate", "lid", "ball"})
        EXPECT_NE(std::find(touched.begin(), touched.end(), name), touched.end()) << name;

    ASSERT_EQ(among.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(among[i].probe, whole[i].probe);
        EXPECT_EQ(among[i].collider, whole[i].collider);
        // The same algorithm on the same pair: the very same numbers, not merely close ones.
        EXPECT_EQ(among[i].point, whole[i].point);
        EXPECT_EQ(among[i].normal, whole[i].normal);
        EXPECT_EQ(among[i].separation, whole[i].separation);
    }
}

TEST_F(BoundsQueriesTest, OnlyTheCandidatesGivenAreTested) {
    const std::vector<SphereProbe> probes = cord();
    const auto near = world.overlapBounds({-1.6f, -0.2f, -1.5f}, {1.6f, 0.5f, 1.5f}, kMask,
                                          QueryTriggers::Ignore);
    // Leaving out one child of the compound must not take its sibling's contacts with it.
    for (const char* dropped : {"road", "lid", "crate"}) {
        SCOPED_TRACE(dropped);
        std::vector<Collider*> fewer = near;
        std::erase_if(fewer, [&](const Collider* x) { return x->sceneObject().name() == dropped; });
        std::vector<SphereContact> expected =
            world.sphereContacts(probes, kMask, QueryTriggers::Ignore);
        std::erase_if(expected, [&](const SphereContact& x) {
            return x.collider->sceneObject().name() == dropped;
        });
        const auto among = world.sphereContacts(probes, fewer);
        ASSERT_EQ(among.size(), expected.size());
        for (std::size_t i = 0; i < among.size(); ++i) {
            EXPECT_EQ(among[i].probe, expected[i].probe);
            EXPECT_EQ(among[i].collider, expected[i].collider);
        }
    }
    EXPECT_TRUE(world.sphereContacts(probes, std::vector<Collider*>{}).empty());
    EXPECT_TRUE(world.sphereContacts({}, near).empty());
}

}  // namespace
}  // namespace engine::testing
