// Bodies: falling and write-back, kinematic following, forces, constraints, run-time colliders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/primitive_mesh.h"
#include "physics_fixture.h"

using ::testing::Contains;

namespace engine::testing {
namespace {

using BodiesTest = PhysicsTest;

TEST_F(BodiesTest, ADynamicBodyFallsAndWritesItsWorldPoseBackToItsNode) {
    // Under a moved parent, so the write-back has to set a world pose, not a local one.
    auto& parent = object("parent", {3, 0, 0});
    // The turn makes the parent's axes differ from the world's, so a world position stored as a
    // local one would put the ball visibly elsewhere.
    parent.node().setLocalEulerAngles({0, 90, 0});
    auto& ball = object("ball", {3, 10, 0}, &parent.node());
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    const Quat before = ball.node().rotation();
    constexpr int kSteps = 10;
    step(kSteps);
    // Bullet integrates velocity first, then position: y_n = y_0 - g dt^2 n (n + 1) / 2.
    const float dt = Time::kFixedDeltaTime;
    // Ten steps give 10 x 11 / 2 = 55, a drop of 55 g dt^2, where the continuous formula would
    // give 50; the tolerance is tight enough to tell them apart.
    const float expectedY = 10 - 9.81f * dt * dt * kSteps * (kSteps + 1) / 2;
    EXPECT_THAT(ball.node().position(), Near3(Vec3(3, expectedY, 0), 1e-4f));
    EXPECT_THAT(rb.velocity(), Near3(Vec3(0, -9.81f * dt * kSteps, 0), 1e-4f));
    EXPECT_THAT(rb.position(), Near3(ball.node().position(), 1e-5f));
    EXPECT_NEAR(angleBetween(ball.node().rotation(), before), 0, 1e-3f);
}

TEST_F(BodiesTest, ABodyUnderAnotherBodyKeepsItsOwnFallWhateverOrderTheyJoined) {
    // Both fall freely; the inner body joined first, so a write-back in joining order would
    // move the outer one after the inner one was placed and drag it a second fall's worth.
    auto& outer = object("outer", {0, 10, 0});
    auto& inner = object("inner", {5, 10, 0}, &outer.node());
    // The inner body has to be added before the outer one here, since that is the joining order in
    // which a careless write-back goes wrong.
    inner.addComponent<SphereCollider>();
    inner.addComponent<Rigidbody>();
    outer.addComponent<SphereCollider>();
    outer.addComponent<Rigidbody>();
    constexpr int kSteps = 10;
    step(kSteps);
    const float dt = Time::kFixedDeltaTime;
    const float expectedY = 10 - 9.81f * dt * dt * kSteps * (kSteps + 1) / 2;
    EXPECT_THAT(outer.node().position(), Near3(Vec3(0, expectedY, 0), 1e-4f));
    EXPECT_THAT(inner.node().position(), Near3(Vec3(5, expectedY, 0), 1e-4f));
}

TEST_F(BodiesTest, BodiesComeToRestOnTheGroundAndSleep) {
    // One metre thick and centred at -0.5, the floor has its top at y 0, so a resting body's
    // height is its own half-height: 0.5 for the crate, 0.25 for the ball.
    staticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& crate = bodyBox("crate", {0, 3, 0}, false, Vec3(1), false, true);
    auto& ball = object("ball", {3, 2, 0});
    ball.addComponent<SphereCollider>().setRadius(0.25f);
    auto& ballBody = ball.addComponent<Rigidbody>();
    step(250);
    EXPECT_NEAR(crate.node().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball.node().position().y, 0.25f, 0.02f);
    EXPECT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
    EXPECT_TRUE(ballBody.isSleeping());
    ballBody.addForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(ballBody.isSleeping()) << "a push wakes it";
}

TEST_F(BodiesTest, AKinematicBodyFollowsItsNodeAndPushesDynamicBodies) {
    auto& pusher = bodyBox("pusher", {0, 0, 0}, true);
    auto& crate = bodyBox("crate", {2, 0, 0}, false);
    for (int i = 1; i <= 30; ++i) {
        // Advances 5 cm a step to 1.5 m. With centres 1 m apart at contact, the pusher reaches the
        // crate at step 20 and should drive it to about 2.5.
        const Vec3 target(0.05f * static_cast<float>(i), 0, 0);
        pusher.node().setPosition(target);
        step();
        EXPECT_EQ(pusher.node().position(), target) << "physics never moves a kinematic node";
    }
    EXPECT_GT(crate.node().position().x, 2.4f) << "pushed ahead of the pusher";
    // Two half-widths make 1 m, so this allows the boxes to sink 2 cm into each other at most.
    EXPECT_GE(crate.node().position().x - pusher.node().position().x, 0.98f);
    EXPECT_THAT(pusher.getComponent<Rigidbody>()->position(),
                Near3(pusher.node().position(), 1e-5f));
}

TEST_F(BodiesTest, ACrateRidesAKinematicPlatformThatStartsAndStopsAgain) {
    // The platform's velocity, what carries the crate by friction, is worked out from its
    // moves: it has to come when a platform long at rest starts, and go when it stops.
    auto& platform = bodyBox("platform", {0, -0.1f, 0}, true, {8, 0.2f, 8});
    auto& crate = bodyBox("crate", {0, 0.5f, 0}, false, Vec3(1), false, true);
    step(60);  // settles, the platform at rest all along
    const float restX = crate.node().position().x;
    constexpr float kStride = 0.02f;  // 1.2 m/s
    // The second leg starts after the 45 resting steps that end the first, so a start is tested
    // both from the first rest and from a rest that follows a ride.
    for (int leg = 0; leg < 2; ++leg) {
        SCOPED_TRACE(leg == 0 ? "first start" : "second start");
        const float from = crate.node().position().x;
        for (int i = 1; i <= 45; ++i) {
            const Vec3 p = platform.node().position();
            platform.node().setPosition(p + Vec3(kStride, 0, 0));
            step();
        }
        EXPECT_GT(crate.node().position().x - from, 0.5f) << "carried along, not left behind";
        step(45);
        // The platform covers 45 x 0.02 = 0.9 m in a leg; the crate may lose or gain 5 cm on that.
        EXPECT_NEAR(crate.node().position().x - from, 45 * kStride, 0.05f)
            << "where it stood on the platform, give or take its slip";
        EXPECT_NEAR(glm::length(crate.getComponent<Rigidbody>()->velocity()), 0, 0.01f)
            << "stopped with the platform";
    }
    // Two legs of 0.9 m make 1.8 m, and at least 1.7 m after the slip allowed above.
    EXPECT_GT(crate.node().position().x, restX + 1.5f);
}

TEST_F(BodiesTest, MovePositionSweepsAKinematicBodyAndTheNodeFollowsAfterTheStep) {
    auto& pusher = bodyBox("pusher", {0, 0, 0}, true);
    auto& rb = *pusher.getComponent<Rigidbody>();
    // The call sets a target for the next step, unlike moving the node, which takes effect on the
    // node at once.
    rb.movePosition({0.5f, 0, 0});
    EXPECT_EQ(pusher.node().position(), Vec3(0, 0, 0)) << "moves in the step";
    step();
    EXPECT_THAT(pusher.node().position(), Near3(Vec3(0.5f, 0, 0), 1e-5f));
    rb.moveRotation(angleAxis(90, kUp));
    step();
    EXPECT_NEAR(angleBetween(pusher.node().rotation(), angleAxis(90, kUp)), 0, 1e-2f);
}

TEST_F(BodiesTest, ForceModesChangeTheVelocityAsDocumented) {
    struct Row {
        ForceMode mode;
        float mass;
        Vec3 push;
        Vec3 change;  // expected velocity change, checked after one step
    };
    const float dt = Time::kFixedDeltaTime;
    // Impulse is divided by mass, 6 / 2 = 3 and 6 / 0.5 = 12, while VelocityChange ignores it.
    // Force is divided by mass and spread over the step, 10 / 2 x dt, and Acceleration is 10 x dt
    // whatever the mass.
    const Row rows[] = {
        {ForceMode::Impulse, 2, {6, 0, 0}, {3, 0, 0}},
        {ForceMode::Impulse, 0.5f, {6, 0, 0}, {12, 0, 0}},
        {ForceMode::VelocityChange, 2, {6, 0, -1}, {6, 0, -1}},
        {ForceMode::VelocityChange, 100, {0, 4, 0}, {0, 4, 0}},
        {ForceMode::Force, 2, {10, 0, 0}, {5 * dt, 0, 0}},
        {ForceMode::Acceleration, 2, {10, 0, 0}, {10 * dt, 0, 0}},
    };
    for (const Row& row : rows) {
        // A new engine for each row keeps the bodies of earlier rows out of the way, as they would
        // all stand at the same place.
        Engine e;
        auto& o = e.scene().createObject("o");
        o.addComponent<BoxCollider>();
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setMass(row.mass);
        // Starting from a velocity other than zero shows that a push adds to it and does not
        // replace it.
        rb.setVelocity({1, 1, 1});
        rb.addForce(row.push, row.mode);
        // Ticks by exactly one fixed step, because Force and Acceleration are expected to act for
        // a single dt.
        e.tick(dt);
        EXPECT_THAT(rb.velocity(), Near3(Vec3(1, 1, 1) + row.change, 1e-4f))
            << "mode " << static_cast<int>(row.mode) << ", mass " << row.mass;
    }
}

TEST_F(BodiesTest, AnImpulseAddedBeforeTheCollidersStillCounts) {
    // A hull made at run time: body first, impulse of velocity x mass, then its convex collider.
    auto& hull = object("hull", {0, 5, 0});
    auto& rb = hull.addComponent<Rigidbody>();
    rb.setMass(3);
    rb.setUseGravity(false);
    // 6 x 3 = 18 of impulse on a mass of 3 gives 6 m/s. The mass must be set first, as it goes
    // into the product.
    rb.addForce(Vec3(6, 0, 0) * rb.mass(), ForceMode::Impulse);
    auto& mesh = hull.addComponent<MeshCollider>();
    mesh.setSharedMesh(createPrimitiveMesh(PrimitiveType::Cube));
    mesh.setConvex(true);
    // Checked before any step: the push has to show at once and survive both the new collider and
    // its switch to convex.
    EXPECT_THAT(rb.velocity(), Near3(Vec3(6, 0, 0), 1e-5f));
    step(5);
    EXPECT_THAT(rb.velocity(), Near3(Vec3(6, 0, 0), 1e-4f));
    EXPECT_NEAR(hull.node().position().x, 6 * 5 * Time::kFixedDeltaTime, 1e-3f);
}

TEST_F(BodiesTest, KinematicBodiesIgnoreForcesAndTurningDynamicKeepsThePose) {
    auto& o = bodyBox("o", {1, 2, 3}, true, Vec3(1), false, true);
    auto& rb = *o.getComponent<Rigidbody>();
    // This push has to be dropped, not saved up: once the body turns dynamic, the velocity below
    // is exactly the later push of 2 along z, with nothing left of the 100.
    rb.addForce({100, 0, 0}, ForceMode::VelocityChange);
    step(3);
    EXPECT_EQ(o.node().position(), Vec3(1, 2, 3));
    rb.setIsKinematic(false);
    rb.addForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_THAT(rb.velocity(), Near3(Vec3(0, 0, 2), 1e-5f));
    step();
    EXPECT_NEAR(o.node().position().z, 3 + 2 * Time::kFixedDeltaTime, 1e-4f);
    EXPECT_LT(o.node().position().y, 2) << "falls now";
    rb.setIsKinematic(true);
    const Vec3 held = o.node().position();
    step(3);
    // Compared exactly, since a kinematic body that nobody moves must leave its node untouched,
    // even though it was falling a moment ago.
    EXPECT_EQ(o.node().position(), held);
}

TEST_F(BodiesTest, SettingADynamicBodysNodeTeleportsIt) {
    auto& o = bodyBox("o", {0, 0, 0}, false);
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setVelocity({1, 0, 0});
    step();
    // Moving the node between steps has to be taken as a new place for the body and not
    // overwritten by the old pose. The next step then adds 1 m/s x dt, hence 10 + dt.
    o.node().setPosition({10, 0, 0});
    step();
    EXPECT_THAT(o.node().position(), Near3(Vec3(10 + Time::kFixedDeltaTime, 0, 0), 1e-4f))
        << "it keeps its velocity from the new place";
}

TEST_F(BodiesTest, ConstraintsFreezeAxes) {
    auto& o = bodyBox("o", {0, 5, 0}, false, Vec3(1), false, true);
    auto& rb = *o.getComponent<Rigidbody>();
    // Gravity is on for this box, so a height that stays at 5 is the work of the frozen axis.
    rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(rb.freezeRotation());
    rb.addTorque({0, 0, 50}, ForceMode::Impulse);
    rb.addForce({2, 0, 0}, ForceMode::VelocityChange);
    step(10);
    EXPECT_NEAR(o.node().position().y, 5, 1e-5f) << "gravity cannot move a frozen axis";
    EXPECT_GT(o.node().position().x, 0.3f);
    EXPECT_NEAR(angleBetween(o.node().rotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
    rb.setFreezeRotation(false);
    // The torque is given again, as the earlier one was spent on a body that could not turn.
    rb.addTorque({0, 0, 50}, ForceMode::Impulse);
    step();
    EXPECT_GT(angleBetween(o.node().rotation(), Quat(1, 0, 0, 0)), 1);
}

TEST_F(BodiesTest, AConvexMeshColliderAddedAtRunTimeCollides) {
    staticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& floorLog = logOn(*scene.find("floor"));
    step();
    // A cut hull: a mesh on a new object, a body, then the convex collider, all mid-game.
    auto& piece = object("piece", {0, 2, 0});
    // The height stays 1, so the piece rests with its centre at 0.5, while its half-width grows
    // from 0.5 to 1.
    piece.node().setLocalScale({2, 1, 2});
    piece.addComponent<MeshFilter>().setSharedMesh(createPrimitiveMesh(PrimitiveType::Cube));
    piece.addComponent<Rigidbody>();
    auto& collider = piece.addComponent<MeshCollider>();
    EXPECT_NE(collider.sharedMesh(), nullptr) << "takes the filter's mesh";
    collider.setConvex(true);
    step(150);
    EXPECT_NEAR(piece.node().position().y, 0.5f, 0.03f) << "rests on the floor";
    EXPECT_THAT(floorLog.collisions, ::testing::Not(::testing::IsEmpty()));
    EXPECT_THAT(take(), Contains("floor:CollisionEnter:piece"));
    // Scaled by its node: a ray 0.9 m off centre still hits the 2 m wide hull.
    EXPECT_TRUE(world.raycast({0.9f, 5, 0}, {0, -1, 0}, 10).has_value());
    // The floor lies under the same ray, so a hit alone proves little: at 0.9 an unscaled hull,
    // 0.5 to each side, would be missed and the floor reported.
    EXPECT_EQ(world.raycast({0.9f, 5, 0}, {0, -1, 0}, 10)->collider.get(), &collider);
}

TEST_F(BodiesTest, ATriangleMeshIsStaticOrKinematicOnly) {
    // The road: a plane mesh set at run time on a static mesh collider.
    auto& road = object("road", {0, 0, 0});
    auto& roadMesh = road.addComponent<MeshCollider>();
    roadMesh.setSharedMesh(createPrimitiveMesh(PrimitiveType::Plane));
    auto& ball = object("ball", {1, 1, 1});
    ball.addComponent<SphereCollider>().setRadius(0.25f);
    ball.addComponent<Rigidbody>();
    step(100);
    EXPECT_NEAR(ball.node().position().y, 0.25f, 0.02f) << "the road holds the ball";

    // The same mesh on a dynamic body takes no part until the body turns kinematic.
    auto& slab = object("slab", {0, 3, 0});
    // The slab hangs at y 3, between the ray's start at 10 and the road at 0, so it would be hit
    // first if it took part.
    slab.addComponent<MeshCollider>().setSharedMesh(createPrimitiveMesh(PrimitiveType::Plane));
    auto& slabBody = slab.addComponent<Rigidbody>();
    slabBody.setUseGravity(false);
    step();
    auto below = world.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->collider.get(), &roadMesh) << "the slab is not there";
    slabBody.setIsKinematic(true);
    // There is no step after the switch, so a query has to see the slab straight away.
    auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->sceneObject(), &slab);
    EXPECT_EQ(hit->rigidbody.get(), &slabBody);
}

TEST_F(BodiesTest, CollidersJoinAndLeaveBodiesAsTheHierarchyChanges) {
    staticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    // The cart has no collider of its own; what the body falls and lands with is the part's box,
    // once the part hangs under it.
    auto& cart = object("cart", {0, 3, 0});
    auto& part = object("part", {0, 3, 0});
    box(part);
    step();
    EXPECT_EQ(part.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    auto& body = cart.addComponent<Rigidbody>();
    part.node().setParent(&cart.node());
    step();
    EXPECT_EQ(part.getComponent<BoxCollider>()->attachedRigidbody(), &body);
    step(100);
    EXPECT_NEAR(part.node().position().y, 0.5f, 0.03f) << "the part falls with the cart";

    // The body goes: the part stays where it is, static again.
    scene.destroy(body);
    step();
    EXPECT_EQ(part.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    auto& crate = bodyBox("crate", {0, 3, 0}, false, Vec3(1), false, true);
    step(100);
    // The part is centred at 0.5 and its top is at 1, so a unit crate resting on it is centred at
    // 1.5.
    EXPECT_NEAR(crate.node().position().y, 1.5f, 0.03f) << "lands on the now static part";
}

TEST_F(BodiesTest, ACapsuleStandsOnItsSideWhenItsAxisSaysSo) {
    staticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    struct Row {
        int axis;
        float restY;
    };
    // The height of 2 includes the round ends, so the upright capsule, axis 1, rests at half of
    // it, 1. Lying along x or z it rests at its radius, 0.25.
    const Row rows[] = {{0, 0.25f}, {1, 1.0f}, {2, 0.25f}};
    for (const Row& row : rows) {
        // Spaced 3 m apart, since the earlier capsules stay in the scene and are 2 m long.
        auto& o = object("capsule", {static_cast<float>(row.axis) * 3, 3, 0});
        auto& c = o.addComponent<CapsuleCollider>();
        c.setRadius(0.25f);
        c.setHeight(2);
        c.setDirection(row.axis);
        // Without this the upright capsule could tip over, and its resting height would no longer
        // tell which axis it was built along.
        o.addComponent<Rigidbody>().setFreezeRotation(true);
        step(120);
        EXPECT_NEAR(o.node().position().y, row.restY, 0.03f) << "axis " << row.axis;
    }
}

}  // namespace
}  // namespace engine::testing
