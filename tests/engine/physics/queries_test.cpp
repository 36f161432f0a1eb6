// Ray casts with masks and triggers, penetration between posed colliders, sphere overlaps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/capsule_collider.h"
#include "physics_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

// Asks the physics world about a fixed row of boxes and about colliders at given poses, mostly
// without stepping in between, so the answers must follow the scene as it stands. SetUp() runs
// before each test and the builders come from the base fixture, so a test can move or destroy the
// boxes without affecting the next one. Expected numbers follow from box faces lying half a size
// from their centres: the four boxes start at x 1.5, 4.5, 7.5 and 10.5.
class QueriesTest : public PhysicsTest {
  protected:
    // Along +X from the origin: a box at 2, a trigger at 5, a box on layer 8 at 8 and one on
    // "Ignore Raycast" (2) at 11, each 1 m wide.
    void SetUp() override {
        staticBox("near", {2, 0, 0});
        staticBox("zone", {5, 0, 0}, Vec3(1), true);
        // Layer 8 corresponds to mask bit 1u << 8, which the mask tests below select or leave out.
        staticBox("far", {8, 0, 0}).setLayer(8);
        staticBox("ignored", {11, 0, 0}).setLayer(2);
    }

    // Keeps the order of the hits, so comparing the names checks the nearest-first order as well.
    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits)
            out.push_back(h.collider->sceneObject().name());
        return out;
    }
};

TEST_F(QueriesTest, RaysHonourMasksTriggersAndLength) {
    struct Row {
        const char* what;
        float maxDistance;
        std::uint32_t mask;
        QueryTriggers triggers;
        std::vector<std::string> hits;  // raycastAll, nearest first; raycast gives the first
    };
    const float kEndless = std::numeric_limits<float>::infinity();
    // Lengths are measured to the near face. At 5 the ray reaches zone (4.5) but not far (7.5),
    // and 1.4 ends just short of near (1.5). Rows with UseGlobal expect zone because the world's
    // own setting lets queries hit triggers at first.
    const Row rows[] = {
        {"defaults",
         kEndless,
         kDefaultRaycastLayers,
         QueryTriggers::UseGlobal,
         {"near", "zone", "far"}},
        {"every layer",
         kEndless,
         kAllLayers,
         QueryTriggers::UseGlobal,
         {"near", "zone", "far", "ignored"}},
        {"only layer 8", kEndless, 1u << 8, QueryTriggers::UseGlobal, {"far"}},
        {"no triggers", kEndless, kDefaultRaycastLayers, QueryTriggers::Ignore, {"near", "far"}},
        {"short", 5, kDefaultRaycastLayers, QueryTriggers::Collide, {"near", "zone"}},
        {"too short", 1.4f, kAllLayers, QueryTriggers::Collide, {}},
        {"no layers", kEndless, 0, QueryTriggers::Collide, {}},
    };
    for (const Row& row : rows) {
        EXPECT_THAT(
            names(world.raycastAll({0, 0, 0}, {1, 0, 0}, row.maxDistance, row.mask, row.triggers)),
            ElementsAreArray(row.hits))
            << row.what;
        auto first = world.raycast({0, 0, 0}, {1, 0, 0}, row.maxDistance, row.mask, row.triggers);
        // An assertion, because a hit where none is expected would go on to call front() on an
        // empty list.
        ASSERT_EQ(first.has_value(), !row.hits.empty()) << row.what;
        if (first) {
            EXPECT_EQ(first->collider->sceneObject().name(), row.hits.front()) << row.what;
        }
    }
    // With the global setting off, a query that leaves the choice to it skips zone, while an
    // explicit Collide still finds it.
    world.setQueriesHitTriggers(false);
    EXPECT_THAT(names(world.raycastAll({0, 0, 0}, {1, 0, 0})), ElementsAre("near", "far"));
    EXPECT_THAT(names(world.raycastAll({0, 0, 0}, {1, 0, 0}, kEndless, kDefaultRaycastLayers,
                                       QueryTriggers::Collide)),
                ElementsAre("near", "zone", "far"));
}

TEST_F(QueriesTest, AHitGivesPointNormalDistanceAndBody) {
    auto hit = world.raycast({0, 0.2f, 0}, {3, 0, 0});  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_THAT(hit->point, Near3(Vec3(1.5f, 0.2f, 0), 1e-3f));
    EXPECT_THAT(hit->normal, Near3(Vec3(-1, 0, 0), 1e-3f));
    // The distance is in world units, not multiples of the direction passed in: with length 3 that
    // would give 0.5 instead of 1.5.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    // Boxes from staticBox() have no Rigidbody, so the hit has none to give.
    EXPECT_FALSE(hit->rigidbody);

    // From the other side, and a body's child collider with its body.
    auto& cart = bodyBox("cart", {2, 5, 0}, true);
    // The wheel gets a collider but no Rigidbody of its own, so a hit on it must report the
    // cart's. It spans y 3.75 to 4.25 and the cart 4.5 to 5.5, so each ray meets a different one
    // first.
    auto& wheel = object("wheel", {2, 4, 0}, &cart.node());
    box(wheel, Vec3(0.5f));
    auto down = world.raycast({2, 10, 0}, {0, -1, 0}, 20, kAllLayers);
    ASSERT_TRUE(down);
    EXPECT_EQ(&down->collider->sceneObject(), &cart);
    EXPECT_EQ(down->rigidbody.get(), cart.getComponent<Rigidbody>());
    auto up = world.raycast({2, 3, 0}, {0, 1, 0}, 20, kAllLayers);
    ASSERT_TRUE(up);
    EXPECT_EQ(&up->collider->sceneObject(), &wheel);
    EXPECT_EQ(up->rigidbody.get(), cart.getComponent<Rigidbody>());
    // From y 3 up to the wheel's underside at 3.75.
    EXPECT_NEAR(up->distance, 0.75f, 1e-3f);
    EXPECT_THAT(up->normal, Near3(Vec3(0, -1, 0), 1e-3f));
}

TEST_F(QueriesTest, QueriesSeeTheSceneAsItIsNow) {
    // No step between the changes and the ray.
    auto& near = *scene.find("near");
    // Lifted to y 3, near leaves the ray along y 0. With triggers ignored, zone is passed over as
    // well and far comes first.
    near.node().setPosition({2, 3, 0});
    EXPECT_EQ(world.raycast({0, 0, 0}, {1, 0, 0}, 20, kAllLayers, QueryTriggers::Ignore)
                  ->collider->sceneObject()
                  .name(),
              "far");
    // Spans x 0.75 to 1.25, ahead of the rest of the row, so it must be the first hit although no
    // step has run since it was made.
    auto& late = staticBox("late", {1, 0, 0}, Vec3(0.5f));
    EXPECT_EQ(&world.raycast({0, 0, 0}, {1, 0, 0})->collider->sceneObject(), &late);
    // Switching late off leaves zone as the nearest, as near was moved away above.
    late.setActive(false);
    EXPECT_EQ(world.raycast({0, 0, 0}, {1, 0, 0})->collider->sceneObject().name(), "zone");
    scene.destroy(*scene.find("zone"));
    EXPECT_EQ(world.raycast({0, 0, 0}, {1, 0, 0})->collider->sceneObject().name(), "far")
        << "a dying collider leaves queries at once";
}

TEST_F(QueriesTest, ShapeChangesAtRunTimeTakeEffect) {
    // A ray down onto "near" (a 1 m box at (2, 0, 0)): where it meets the top.
    auto& near = *scene.find("near");
    auto& c = *near.getComponent<BoxCollider>();
    struct Row {
        const char* change;
        std::function<void()> apply;
        float topY;
    };
    // The rows build on each other, so their order matters. The top is node y + scale y * (centre
    // y + half height): 1.5, then 1 + 1.5 = 2.5, then 2 * 2.5 = 5, then -1 + 5 = 4.
    const Row rows[] = {
        {"as built", [] {}, 0.5f},
        {"taller",
         [&] {
             c.setSize({1, 3, 1});
         },
         1.5f},
        {"raised centre",
         [&] {
             c.setCenter({0, 1, 0});
         },
         2.5f},
        {"node scaled",
         [&] {
             near.node().setLocalScale({1, 2, 1});
         },
         5.0f},
        {"node moved",
         [&] {
             near.node().setPosition({2, -1, 0});
         },
         4.0f},
    };
    for (const Row& row : rows) {
        row.apply();
        auto hit = world.raycast({2, 20, 0}, {0, -1, 0}, 40);
        ASSERT_TRUE(hit) << row.change;
        EXPECT_NEAR(hit->point.y, row.topY, 1e-3f) << row.change;
        // Comes after the ray, so the change is seen before any step, and the next change meets a
        // world that has already stepped with this one.
        step();
    }
}

TEST_F(QueriesTest, ARayStartingInsideABoxDoesNotHitIt) {
    // The origin is the centre of near, which is why near is absent from the result although the
    // mask includes its layer.
    auto hits = world.raycastAll({2, 0, 0}, {1, 0, 0}, 20, kAllLayers);
    EXPECT_THAT(names(hits), ElementsAre("zone", "far", "ignored"));
}

TEST_F(QueriesTest, ComputePenetrationOfPosedBoxes) {
    // Colliders placed elsewhere in the world: only the given poses count.
    auto& a = box(object("a", {50, 0, 0}));
    auto& b = box(object("b", {-50, 0, 0}));
    auto& big = box(object("big", {0, 50, 0}));
    // A pose has no scale, so the doubled size must come from the node.
    big.node().setLocalScale(Vec3(2));
    struct Row {
        const char* what;
        const BoxCollider* second;
        Vec3 positionB;
        Quat rotationB;
        bool overlap;
        Vec3 direction;
        float distance;
    };
    // Quat takes w first, so this is the identity rotation.
    const Quat none(1, 0, 0, 0);
    // The direction is the way the first collider must move to get free, so it points away from
    // the second. Depth is the sum of the half sizes less the gap between centres, on the axis
    // where that is smallest: for "0.1 along y" it is 1 - 0.9 = 0.1 on y against 0.8 on z. Turned
    // by 45 degrees, the second box reaches half its diagonal, about 0.707, giving 0.5 + 0.707 - 1
    // = 0.207. The scaled box has half size 1, so 1.5 - 1.3 = 0.2.
    const Row rows[] = {
        {"0.3 along x", &b, {0.7f, 0, 0}, none, true, {-1, 0, 0}, 0.3f},
        {"0.1 along y", &b, {0, 0.9f, 0.2f}, none, true, {0, -1, 0}, 0.1f},
        {"from below", &b, {0.1f, -0.75f, 0}, none, true, {0, 1, 0}, 0.25f},
        {"apart", &b, {1.2f, 0, 0}, none, false, {0, 0, 0}, 0},
        {"turned 45 degrees",
         &b,
         {1.0f, 0, 0},
         angleAxis(45, kUp),
         true,
         {-1, 0, 0},
         0.5f + 0.5f * std::sqrt(2.0f) - 1.0f},
        {"scaled by its node", &big, {1.3f, 0, 0}, none, true, {-1, 0, 0}, 0.2f},
    };
    for (const Row& row : rows) {
        const Penetration p =
            world.computePenetration(a, {0, 0, 0}, none, *row.second, row.positionB, row.rotationB);
        EXPECT_EQ(p.overlap, row.overlap) << row.what;
        if (!row.overlap) {
            // Without overlap the distance must be exactly zero; the direction is left unchecked.
            EXPECT_EQ(p.distance, 0) << row.what;
            continue;
        }
        EXPECT_THAT(p.direction, Near3(row.direction, 1e-3f)) << row.what;
        EXPECT_NEAR(p.distance, row.distance, 2e-3f) << row.what;
    }
}

TEST_F(QueriesTest, PushingACapsuleOutOfABox) {
    // The runner's model: a capsule with its centre raised, against an obstacle box.
    auto& model = object("model", {0, 0, 0});
    auto& capsule = model.addComponent<CapsuleCollider>();
    capsule.setRadius(0.3f);
    capsule.setHeight(1.8f);
    capsule.setCenter({0, 0.9f, 0});
    auto& obstacle = box(object("obstacle", {0, 0, 0}), {1, 2, 1});
    // The capsule's side is at x 0.6 - 0.3 = 0.3 and the box face at 0.5, so 0.2 along +x frees
    // it. Along z it would take 0.8, and up or down far more.
    const Vec3 modelAt(0.6f, 0, 3);
    const Vec3 obstacleAt(0, 1, 3);
    const Penetration p = world.computePenetration(capsule, modelAt, Quat(1, 0, 0, 0), obstacle,
                                                   obstacleAt, Quat(1, 0, 0, 0));
    ASSERT_TRUE(p.overlap);
    EXPECT_THAT(p.direction, Near3(Vec3(1, 0, 0), 1e-3f));
    EXPECT_NEAR(p.distance, 0.2f, 2e-3f);
    // The extra 0.001 leaves a small gap, as stopping exactly at touching distance could be
    // reported either way by rounding.
    const Penetration after =
        world.computePenetration(capsule, modelAt + p.direction * (p.distance + 1e-3f),
                                 Quat(1, 0, 0, 0), obstacle, obstacleAt, Quat(1, 0, 0, 0));
    EXPECT_FALSE(after.overlap) << "moving by the answer separates them";
}

TEST_F(QueriesTest, OverlapSphereFindsTouchingColliders) {
    // The sphere's centre is 1.0 from near's face at 2.5 and 1.0 from zone's at 4.5: radius 1.2
    // reaches both and 0.9 neither. ElementsAre also pins the order of the two.
    EXPECT_THAT(world.overlapSphere({3.5f, 0, 0}, 1.2f),
                ElementsAre(scene.find("near")->getComponent<BoxCollider>(),
                            scene.find("zone")->getComponent<BoxCollider>()));
    EXPECT_THAT(world.overlapSphere({3.5f, 0, 0}, 1.2f, kAllLayers, QueryTriggers::Ignore),
                ElementsAre(scene.find("near")->getComponent<BoxCollider>()));
    EXPECT_THAT(world.overlapSphere({3.5f, 0, 0}, 0.9f), IsEmpty());
    // The sphere lies inside far, but the mask has every bit except layer 8, so nothing is found.
    EXPECT_THAT(world.overlapSphere({8, 0, 0}, 0.1f, ~(1u << 8)), IsEmpty());
}

// The physics counter sees every Bullet call a query makes, and none for a query that makes
// none; steps are counted apart from queries.
TEST_F(QueriesTest, StatsCountStepsAndTheBulletCallsOfQueries) {
    const Collider& near = *scene.find("near")->getComponent<BoxCollider>();
    struct Row {
        const char* what;
        std::function<void()> query;
        std::int64_t calls;
    };
    // The count is per call made, not per hit: raycastAll passes through several boxes and still
    // counts one. A zero direction or a zero radius must give up before any call, so of the two
    // probes in sphereContacts just the first counts.
    const Row rows[] = {
        {"raycast",
         [&] {
             world.raycast({0, 0, 0}, {1, 0, 0});
         },
         1},
        {"raycastAll",
         [&] {
             world.raycastAll({0, 0, 0}, {1, 0, 0});
         },
         1},
        {"a ray with no direction",
         [&] {
             world.raycast({0, 0, 0}, {0, 0, 0});
         },
         0},
        {"overlapSphere",
         [&] {
             world.overlapSphere({2, 0, 0}, 1);
         },
         1},
        {"an empty sphere",
         [&] {
             world.overlapSphere({2, 0, 0}, 0);
         },
         0},
        {"sphereContacts, one probe of two empty",
         [&] {
             world.sphereContacts({{{2, 0, 0}, 1}, {{5, 0, 0}, 0}});
         },
         1},
        {"computePenetration",
         [&] {
             world.computePenetration(near, {2, 0, 0}, Quat(1, 0, 0, 0), near, {2.5f, 0, 0},
                                      Quat(1, 0, 0, 0));
         },
         1},
    };
    for (const Row& row : rows) {
        // The counter runs on through the rows, so each one is judged by the difference it makes.
        const std::int64_t before = world.stats().queries;
        row.query();
        EXPECT_EQ(world.stats().queries - before, row.calls) << row.what;
    }
    // A copy, so the numbers stay put while the steps below advance the world's own counters.
    const PhysicsStats beforeSteps = world.stats();
    step(3);
    EXPECT_EQ(world.stats().steps - beforeSteps.steps, 3);
    EXPECT_EQ(world.stats().steps, world.stepCount());
    // Whatever contact finding the steps do on their own must not show up as queries.
    EXPECT_EQ(world.stats().queries, beforeSteps.queries);
}

}  // namespace
}  // namespace engine::testing
