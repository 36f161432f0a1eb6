// The character mover: standing, sliding along walls, never passing through static colliders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/character_mover.h"
#include "physics_fixture.h"

using ::testing::Contains;

namespace engine::testing {
namespace {

// Drives a CharacterMover capsule over static boxes and checks where its node ends up. SetUp lays
// a ground whose top face is at y = 0; each test adds its own obstacles and then makes its capsule
// with mover(). move() is given a displacement per call, so those tests mostly need no physics
// steps, while simpleMove() is given a velocity and is called once after each step(). Trigger
// events reach the test through the fixture's log, which is filled during step() and emptied by
// take().
class CharacterMoverTest : public PhysicsTest {
  protected:
    void SetUp() override { staticBox("ground", {0, -0.5f, 0}, {40, 1, 40}); }

    /// A 2 m capsule, radius 0.5, its centre 1 m above the node.
    CharacterMover& mover(const Vec3& at) {
        auto& o = object("runner", at);
        auto& m = o.addComponent<CharacterMover>();
        // Half the 2 m height, so the capsule's lowest point lies at the node and the node's y
        // reads directly as height above the ground.
        m.setCenter({0, 1, 0});
        return m;
    }
};

TEST_F(CharacterMoverTest, SimpleMoveFallsOntoTheGroundAndStandsThere) {
    auto& m = mover({0, 1.5f, 0});
    EXPECT_FALSE(m.isGrounded());
    for (int i = 0; i < 60; ++i) {
        step();
        m.simpleMove({0, 0, 0});
    }
    EXPECT_TRUE(m.isGrounded());
    EXPECT_NEAR(m.node().position().y, m.skinWidth(), 0.01f) << "a skin's width above the ground";
    // The walk is compared with the height the mover really settled at, which the check above only
    // fixes to within 0.01.
    const float y = m.node().position().y;
    for (int i = 0; i < 20; ++i) {
        step();
        EXPECT_TRUE(m.simpleMove({2, 0, 0}));
    }
    EXPECT_NEAR(m.node().position().y, y, 1e-3f) << "walking keeps it on the ground";
    EXPECT_NEAR(m.node().position().x, 2 * 20 * Time::kFixedDeltaTime, 1e-3f);
    EXPECT_THAT(m.velocity(), Near3(Vec3(2, 0, 0), 1e-2f));
}

TEST_F(CharacterMoverTest, SlidesAlongAWall) {
    staticBox("wall", {2.5f, 2, 0}, {1, 4, 40});  // face at x = 2
    auto& m = mover({0, 0.08f, 0});
    CollisionFlags flags = CollisionFlags::None;
    for (int i = 0; i < 50; ++i)
        flags = flags | m.move({0.1f, 0, 0.1f});
    const Vec3 p = m.node().position();
    // The face at 2 less the radius of 0.5 gives 1.5; the lower bound leaves 0.15 for the skin.
    EXPECT_LE(p.x, 1.5f) << "stopped by the wall";
    EXPECT_GT(p.x, 1.35f) << "up against it";
    // 50 moves of 0.1 ask for 5 m on each axis; only x is cut short.
    EXPECT_NEAR(p.z, 5, 0.05f) << "kept its full motion along the wall";
    EXPECT_TRUE(hasFlag(flags, CollisionFlags::Sides));
}

TEST_F(CharacterMoverTest, NeverEndsInsideOrBeyondAStaticBox) {
    // A 1 m thick box between x = 3 and x = 4; moves of every size stop before it.
    staticBox("block", {3.5f, 1.5f, 0}, {1, 3, 4});
    struct Row {
        float stepLength;
        int steps;
    };
    // The rows ask for 5, 10, 12 and 20 m in all, each more than the 2.5 m at which the capsule
    // touches the box. The last does it in one move that would land far behind the box, so a check
    // for overlap at the end position alone would miss it.
    const Row rows[] = {{0.05f, 100}, {0.5f, 20}, {3.0f, 4}, {20.0f, 1}};
    for (const Row& row : rows) {
        auto& m = mover({0, 0.08f, 0});
        for (int i = 0; i < row.steps; ++i)
            m.move({row.stepLength, 0, 0});
        EXPECT_LE(m.node().position().x, 2.5f) << "moves of " << row.stepLength;
        EXPECT_GT(m.node().position().x, 2.3f) << "moves of " << row.stepLength;
        // Gone at once, so that the next row's mover starts on a clear spot.
        scene.destroyImmediate(m.sceneObject());
    }
}

TEST_F(CharacterMoverTest, ClimbsStepsUpToItsStepOffset) {
    struct Row {
        float stepHeight;
        bool climbs;
    };
    const Row rows[] = {{0.2f, true}, {0.6f, false}};
    for (const Row& row : rows) {
        auto& stair = staticBox("stair", {3, row.stepHeight / 2, 0}, {2, row.stepHeight, 4});
        auto& m = mover({0, 0.08f, 0});
        for (int i = 0; i < 60; ++i) {
            step();
            m.simpleMove({3, 0, 0});
        }
        if (row.climbs) {
            EXPECT_GT(m.node().position().x, 2.5f) << row.stepHeight;
            EXPECT_NEAR(m.node().position().y, row.stepHeight + m.skinWidth(), 0.02f);
        } else {
            // The stair's face is at x = 2, so a blocked capsule stops near 1.5.
            EXPECT_LT(m.node().position().x, 1.6f) << row.stepHeight;
        }
        scene.destroyImmediate(m.sceneObject());
        scene.destroyImmediate(stair);
    }
}

TEST_F(CharacterMoverTest, IgnoresItsOwnCollidersAndTriggersButMeetsTriggers) {
    auto& m = mover({0, 0.08f, 0});
    // A solid collider on a child of the mover (the model's capsule) must not block it.
    auto& model = object("model", {0.6f, 1, 0}, &m.node());
    // The child box spans x = 0.35 to 0.85 and so starts inside the capsule of radius 0.5.
    box(model, Vec3(0.5f));
    auto& zone = staticBox("zone", {2, 1, 0}, {1, 2, 1}, true);
    logOn(zone);
    for (int i = 0; i < 20; ++i) {
        m.move({0.1f, 0, 0});
        step();
    }
    EXPECT_NEAR(m.node().position().x, 2, 1e-3f) << "through its own model and the trigger";
    EXPECT_THAT(take(), Contains("zone:TriggerEnter:runner"));
}

TEST_F(CharacterMoverTest, IsPushedOutOfAColliderItStartsIn) {
    staticBox("crate", {0.9f, 1, 0}, {1, 2, 1});  // overlaps the capsule by 0.1
    auto& m = mover({0, 0.08f, 0});
    m.move({0, 0, 0});
    // The crate's near face is at x = 0.4 and the capsule reaches 0.5, so even a zero move must
    // shift it by 0.1 to the left.
    EXPECT_LE(m.node().position().x, -0.099f);
    EXPECT_NEAR(m.node().position().y, 0.08f, 0.01f);
}

TEST_F(CharacterMoverTest, DoesNothingWhileDisabled) {
    auto& m = mover({0, 0.08f, 0});
    m.setEnabled(false);
    EXPECT_EQ(m.move({1, 0, 0}), CollisionFlags::None);
    EXPECT_FALSE(m.simpleMove({1, 0, 0}));
    EXPECT_EQ(m.node().position(), Vec3(0, 0.08f, 0));
    // The ray runs along z through the capsule's centre and above the ground, so an enabled mover
    // would be the one thing in its way.
    EXPECT_FALSE(world.raycast({0, 1, -5}, {0, 0, 1}, 10, kAllLayers).has_value())
        << "and is out of the world";
}

}  // namespace
}  // namespace engine::testing
