// Which pairs meet, and the events they get step by step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/layer_table.h"
#include "physics_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace engine::testing {
namespace {

using ContactsTest = PhysicsTest;

// The rows form one continuous story: each step is judged against the one before it, so reordering
// them changes the expected events. The last row jumps from 3 back to 0.5, and since the pair had
// ended it must start again with Enter, not Stay. The zone was made first and so hears first in
// each row.
TEST_F(ContactsTest, TriggerEventsFollowTheOverlapStepByStep) {
    // A kinematic box slides through a static trigger box; each row places it, steps once and
    // lists the events. Both boxes are 1 m wide, so they overlap while |x| < 1.
    auto& zone = staticBox("zone", {0, 0, 0}, Vec3(1), true);
    auto& runner = bodyBox("runner", {-3, 0, 0}, true);
    logOn(zone);
    logOn(runner);
    struct Row {
        float x;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {-3.0f, {}},
        {-1.2f, {}},
        {-0.8f, {"zone:TriggerEnter:runner", "runner:TriggerEnter:zone"}},
        {0.0f, {"zone:TriggerStay:runner", "runner:TriggerStay:zone"}},
        {0.8f, {"zone:TriggerStay:runner", "runner:TriggerStay:zone"}},
        {1.2f, {"zone:TriggerExit:runner", "runner:TriggerExit:zone"}},
        {3.0f, {}},
        {0.5f, {"zone:TriggerEnter:runner", "runner:TriggerEnter:zone"}},
    };
    for (const Row& row : rows) {
        runner.node().setPosition({row.x, 0, 0});
        step();
        EXPECT_THAT(take(), ElementsAreArray(row.events)) << "runner at x = " << row.x;
    }
}

TEST_F(ContactsTest, PairsKeepTheirOrderWhenOneEndsAndAnotherBeginsInTheSameStep) {
    // A long runner spans two of three zones. Moving it swaps one zone for another in one step:
    // as many pairs as before, but not the same ones, so last step's order must not be reused.
    auto& zoneA = staticBox("zoneA", {0, 0, 0}, Vec3(1), true);
    auto& zoneB = staticBox("zoneB", {3, 0, 0}, Vec3(1), true);
    auto& zoneC = staticBox("zoneC", {6, 0, 0}, Vec3(1), true);
    // At 4 m long it spans 2.6 to 6.6 when centred on 4.6, which covers zoneB and zoneC, and -0.6
    // to 3.4 when centred on 1.4, which covers zoneA and zoneB.
    auto& runner = bodyBox("runner", {4.6f, 0, 0}, true, {4, 1, 1});
    logOn(zoneA);
    logOn(zoneB);
    logOn(zoneC);
    struct Row {
        float x;
        std::vector<std::string> events;
    };
    // An ended pair keeps the place its zone had among the living ones: zoneC's Exit comes last in
    // the second row, and zoneA's Exit comes first in the fourth. Repeating a position shows that
    // the order also holds once the set of pairs is stable.
    const Row rows[] = {
        {4.6f, {"zoneB:TriggerEnter:runner", "zoneC:TriggerEnter:runner"}},
        {1.4f,
         {"zoneA:TriggerEnter:runner", "zoneB:TriggerStay:runner", "zoneC:TriggerExit:runner"}},
        {1.4f, {"zoneA:TriggerStay:runner", "zoneB:TriggerStay:runner"}},
        {4.6f,
         {"zoneA:TriggerExit:runner", "zoneB:TriggerStay:runner", "zoneC:TriggerEnter:runner"}},
        {4.6f, {"zoneB:TriggerStay:runner", "zoneC:TriggerStay:runner"}},
    };
    for (const Row& row : rows) {
        runner.node().setPosition({row.x, 0, 0});
        step();
        EXPECT_THAT(take(), ElementsAreArray(row.events)) << "runner at x = " << row.x;
    }
}

TEST_F(ContactsTest, WhichPairsMeet) {
    enum Kind { Static, Kinematic, Dynamic };
    struct Side {
        Kind kind;
        bool trigger;
    };
    struct Row {
        Side a, b;
        const char* meets;  // "", "Trigger" or "Collision"
    };
    // Two solid colliders meet when at least one side is dynamic. With exactly one trigger it is
    // enough that either side has a body, kinematic or dynamic, and it does not matter which side
    // that is. Two triggers do not meet, whatever their bodies.
    const Row rows[] = {
        {{Static, false}, {Static, false}, ""},
        {{Static, false}, {Kinematic, false}, ""},
        {{Kinematic, false}, {Kinematic, false}, ""},
        {{Static, false}, {Dynamic, false}, "Collision"},
        {{Kinematic, false}, {Dynamic, false}, "Collision"},
        {{Dynamic, false}, {Dynamic, false}, "Collision"},
        {{Static, true}, {Static, false}, ""},
        {{Static, true}, {Kinematic, false}, "Trigger"},
        {{Static, true}, {Dynamic, false}, "Trigger"},
        {{Kinematic, true}, {Static, false}, "Trigger"},
        {{Dynamic, true}, {Static, false}, "Trigger"},
        {{Static, true}, {Static, true}, ""},
        {{Kinematic, true}, {Dynamic, true}, ""},
        {{Static, true}, {Kinematic, true}, ""},
    };
    for (const Row& row : rows) {
        // A fresh engine for each row, so no pair or body from an earlier row can add events.
        Engine e;
        std::vector<std::string> got;
        auto make = [&](const char* name, Side side, float x) -> SceneObject& {
            SceneObject& o = e.scene().createObject(name);
            o.node().setPosition({x, 0, 0});
            o.addComponent<BoxCollider>().setIsTrigger(side.trigger);
            // Static means having no Rigidbody at all; kinematic and dynamic differ only in the
            // flag set here.
            if (side.kind != Static) {
                auto& rb = o.addComponent<Rigidbody>();
                rb.setIsKinematic(side.kind == Kinematic);
                rb.setUseGravity(false);
            }
            o.addComponent<ContactLog>(got, name);
            return o;
        };
        make("a", row.a, 0);
        // Half a metre apart, the 1 m boxes overlap from the first step, so a pair that meets
        // gives its Enter in the single tick below.
        make("b", row.b, 0.5f);
        e.tick(Time::kFixedDeltaTime);
        const std::string what = row.meets;
        // Both sides hear the same kind of event, a first because it was made first.
        const auto expected = what.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{"a:" + what + "Enter:b",
                                                                      "b:" + what + "Enter:a"};
        EXPECT_THAT(got, ElementsAreArray(expected))
            << "a: kind " << row.a.kind << (row.a.trigger ? " trigger" : "") << ", b: kind "
            << row.b.kind << (row.b.trigger ? " trigger" : "");
    }
}

TEST_F(ContactsTest, TheLayerMatrixDecidesAndChangesTakeEffectAtTheNextStep) {
    engine.layers().define(8, "Player");
    engine.layers().define(9, "Coin");
    engine.layers().define(10, "Ghost");
    engine.layers().setCollides(8, 9, false);
    engine.layers().setCollides(8, 10, false);
    auto& coin = staticBox("coin", {0, 0, 0}, Vec3(1), true);
    coin.setLayer(9);
    auto& player = bodyBox("player", {0.5f, 0, 0}, true);
    player.setLayer(8);
    logOn(coin);
    struct Row {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> events;
    };
    // Each row builds on the table and layers the previous one left. The overlap itself does not
    // change from start to end, so the events come from layers alone. The last row names the
    // layers as 9 and 8 where the others say 8 and 9, and must close the same pair.
    const Row rows[] = {
        {"blocked pair", [] {}, {}},
        {"matrix opens",
         [&] { engine.layers().setCollides(8, 9, true); },
         {"coin:TriggerEnter:player"}},
        {"still overlapping", [] {}, {"coin:TriggerStay:player"}},
        {"coin moves to a layer the player does not meet",
         [&] { coin.setLayer(10); },
         {"coin:TriggerExit:player"}},
        {"and back", [&] { coin.setLayer(9); }, {"coin:TriggerEnter:player"}},
        {"a copy of the table, made before the last change, replaces it",
         [&] {
             // Both tables changed as often since the copy: only their masks differ.
             LayerTable closed = engine.layers();
             closed.setCollides(8, 9, false);
             // Touches neither the coin's layer nor the player's, so it counts as a change to the
             // live table without altering what they do.
             engine.layers().setCollides(0, 1, true);
             // Lets the world take in the live table's latest change before the replacement
             // arrives; the Stay this step produces is thrown away, leaving only the Exit for the
             // row.
             step();
             (void)take();
             engine.layers() = closed;
         },
         {"coin:TriggerExit:player"}},
        {"a copy that lets the pair meet again",
         [&] {
             LayerTable open = engine.layers();
             open.setCollides(8, 9, true);
             engine.layers() = open;
         },
         {"coin:TriggerEnter:player"}},
        {"matrix closes",
         [&] { engine.layers().setCollides(9, 8, false); },
         {"coin:TriggerExit:player"}},
    };
    for (const Row& row : rows) {
        row.apply();
        step();
        EXPECT_THAT(take(), ElementsAreArray(row.events)) << row.change;
    }
}

TEST_F(ContactsTest, AKinematicTriggerThatStandsStillMeetsWhatChangesAroundIt) {
    // The step hands a standing kinematic object the box it had before: every change that
    // gives it another box, or brings something into it, must still be met. Each row changes
    // one thing after the gate stood still for a few steps.
    engine.layers().define(10, "Ghost");
    // The visitor stays on layer 0, so moving the gate to layer 10 is enough to part them.
    engine.layers().setCollides(10, 0, false);
    // The gate hangs under a holder so that its box can change while its own node is left alone.
    auto& holder = object("holder", {0, 0, 0});
    auto& gate = object("gate", {0, 0, 0}, &holder.node());
    box(gate, Vec3(1), true);
    gate.addComponent<Rigidbody>().setIsKinematic(true);
    auto& visitor = bodyBox("visitor", {3, 0, 0}, true);
    logOn(gate);
    struct Row {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> events;
    };
    // The growing row works by numbers: at scale 8 the 1 m gate is 8 m wide and reaches x = 4,
    // past the visitor, which spans 2.5 to 3.5. Back at scale 1 it ends at 0.5 and the pair is
    // over.
    const Row rows[] = {
        {"nothing", [] {}, {}},
        {"the visitor comes in",
         [&] {
             visitor.node().setPosition({0.5f, 0, 0});
         },
         {"gate:TriggerEnter:visitor"}},
        {"and goes",
         [&] {
             visitor.node().setPosition({3, 0, 0});
         },
         {"gate:TriggerExit:visitor"}},
        {"the gate's parent grows until the gate reaches it",
         [&] { holder.node().setLocalScale(Vec3(8)); },
         {"gate:TriggerEnter:visitor"}},
        {"the gate turns to a layer the visitor does not meet",
         [&] { gate.setLayer(10); },
         {"gate:TriggerExit:visitor"}},
        {"and back", [&] { gate.setLayer(0); }, {"gate:TriggerEnter:visitor"}},
        {"the parent shrinks back",
         [&] { holder.node().setLocalScale(Vec3(1)); },
         {"gate:TriggerExit:visitor"}},
    };
    for (const Row& row : rows) {
        // Four quiet steps let the gate stand still before the change. The Stay events of rows
        // that begin in overlap are dropped with them, so only the step after the change is
        // judged.
        step(4);
        (void)take();
        row.apply();
        step();
        EXPECT_THAT(take(), ElementsAreArray(row.events)) << row.change;
    }
}

TEST_F(ContactsTest, ABodysObjectHearsForItsChildCollidersAndEachChildForItself) {
    // A cart (body on the root) with two wheels far apart, each resting on its own block.
    auto& blockL = staticBox("blockL", {-2, -1, 0});
    auto& blockR = staticBox("blockR", {2, -1, 0});
    // Offsets add up: the wheels' centres start at y = 0.1, 1.1 m above those of the blocks, and
    // the ten steps below give them time to come down.
    auto& cart = object("cart", {0, 0.05f, 0});
    auto& wheelL = object("wheelL", {-2, 0.05f, 0}, &cart.node());
    auto& wheelR = object("wheelR", {2, 0.05f, 0}, &cart.node());
    box(wheelL);
    box(wheelR);
    auto& body = cart.addComponent<Rigidbody>();
    for (auto* o : {&blockL, &blockR, &cart, &wheelL, &wheelR})
        logOn(*o);

    step(10);
    const auto got = take();
    // Looks for an event anywhere in the log, since the order in which the two wheels land and the
    // number of Stay events do not matter here.
    auto has = [&](const std::string& s) { return std::count(got.begin(), got.end(), s) > 0; };
    EXPECT_TRUE(has("wheelL:CollisionEnter:blockL"));
    EXPECT_TRUE(has("wheelR:CollisionEnter:blockR"));
    EXPECT_TRUE(has("blockL:CollisionEnter:wheelL"));
    EXPECT_TRUE(has("blockR:CollisionEnter:wheelR"));
    EXPECT_TRUE(has("cart:CollisionEnter:blockL"));
    EXPECT_TRUE(has("cart:CollisionEnter:blockR"));
    EXPECT_FALSE(has("wheelL:CollisionEnter:blockR")) << "each child hears its own contacts";
    EXPECT_FALSE(has("wheelR:CollisionEnter:blockL"));

    // The static side sees the wheel's collider and the cart's body; the cart sees no body.
    auto& blockLog = *blockL.getComponent<ContactLog>();
    ASSERT_FALSE(blockLog.collisions.empty());
    EXPECT_EQ(blockLog.collisions.front().rigidbody, &body);
    EXPECT_EQ(&blockLog.collisions.front().sceneObject(), &wheelL);
    auto& cartLog = *cart.getComponent<ContactLog>();
    ASSERT_FALSE(cartLog.collisions.empty());
    // A Collision names the other side's body, and a block has none; the block's own record above
    // names the cart's body for the same contact.
    EXPECT_EQ(cartLog.collisions.front().rigidbody, nullptr);
    EXPECT_EQ(wheelL.getComponent<BoxCollider>()->attachedRigidbody(), &body);
}

TEST_F(ContactsTest, ACollisionCarriesNormalsImpulseAndRelativeVelocityForEachSide) {
    auto& floor = staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& ball = object("ball", {0, 2, 0});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    auto& rb = ball.addComponent<Rigidbody>();
    rb.setMass(2);
    auto& ballLog = logOn(ball);
    auto& floorLog = logOn(floor);

    // Overwritten before each step, so when the loop ends it holds the ball's downward speed going
    // into the step that made the contact. The limit of 100 steps ends the loop if no contact ever
    // comes, and the assertion after it then fails.
    float speedBefore = 0;
    for (int i = 0; i < 100 && ballLog.collisions.empty(); ++i) {
        speedBefore = -rb.velocity().y;
        step();
    }
    ASSERT_FALSE(ballLog.collisions.empty());
    ASSERT_FALSE(floorLog.collisions.empty());
    const Collision& onBall = ballLog.collisions.front();
    const Collision& onFloor = floorLog.collisions.front();
    ASSERT_FALSE(onBall.contacts.empty());
    for (const ContactPoint& p : onBall.contacts) {
        EXPECT_THAT(p.normal, Near3(Vec3(0, 1, 0), 1e-3f)) << "out of the floor, towards the ball";
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_LT(p.separation, 0.011f);
    }
    // The same contact seen from the other side: normal, impulse and relative velocity all change
    // sign.
    for (const ContactPoint& p : onFloor.contacts)
        EXPECT_THAT(p.normal, Near3(Vec3(0, -1, 0), 1e-3f));
    EXPECT_GT(onBall.impulse.y, 0) << "pushes the ball up";
    // It stops the 2 kg ball (no bounce) against gravity's pull in that step.
    const float stop = 2 * (speedBefore + 9.81f * Time::kFixedDeltaTime);
    // The ball's centre falls from 2 to about 0.5, which gives roughly 5.4 m/s; times 2 kg that is
    // an impulse near 11, plus the small share of gravity. The tolerance is a tenth of that.
    EXPECT_NEAR(onBall.impulse.y, stop, 0.1f * stop);
    EXPECT_THAT(onFloor.impulse, Near3(-onBall.impulse, 1e-5f));
    // Positive although the ball moves down: seen from the ball, the floor comes up at it.
    EXPECT_NEAR(onBall.relativeVelocity.y, speedBefore, 0.25f) << "the floor, seen from the ball";
    EXPECT_THAT(onFloor.relativeVelocity, Near3(-onBall.relativeVelocity, 1e-5f));
    EXPECT_EQ(onBall.rigidbody, nullptr);
    EXPECT_EQ(onFloor.rigidbody, &rb);
}

TEST_F(ContactsTest, ARestingBodyKeepsGettingStayUntilItLeaves) {
    auto& floor = staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    // The crate's underside starts exactly on the floor's top face, so contact begins in the first
    // step.
    auto& crate = bodyBox("crate", {0, 0.5f, 0}, false, Vec3(1), false, true);
    logOn(floor);
    step();
    EXPECT_THAT(take(), ElementsAre("floor:CollisionEnter:crate"));
    step(150);  // long enough for the crate to fall asleep
    EXPECT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
    const auto resting = take();
    // One Stay per step without a gap, including the steps after the crate fell asleep. The count
    // below shows that nothing else is mixed in.
    EXPECT_EQ(resting.size(), 150u);
    EXPECT_EQ(std::count(resting.begin(), resting.end(), "floor:CollisionStay:crate"), 150);
    step();
    EXPECT_THAT(take(), ElementsAre("floor:CollisionStay:crate")) << "asleep, still touching";
    // Moving the node of a sleeping body must still end its contact at the next step.
    crate.node().setPosition({0, 5, 0});
    step();
    EXPECT_THAT(take(), ElementsAre("floor:CollisionExit:crate"));
}

TEST_F(ContactsTest, TurningAColliderIntoATriggerEndsOneKindOfContactAndBeginsTheOther) {
    auto& floor = staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& crate = bodyBox("crate", {0, 0.5f, 0}, false, Vec3(1), false, true);
    logOn(crate);
    step(2);
    EXPECT_THAT(take(), ElementsAre("crate:CollisionEnter:floor", "crate:CollisionStay:floor"));
    floor.getComponent<BoxCollider>()->setIsTrigger(true);
    step();
    // Both events come in the same step, the end of the old kind before the start of the new one,
    // so a handler does not see the two kinds overlap.
    EXPECT_THAT(take(), ElementsAre("crate:CollisionExit:floor", "crate:TriggerEnter:floor"));
    step();
    EXPECT_THAT(take(), ElementsAre("crate:TriggerStay:floor"));
    EXPECT_LT(crate.node().position().y, 0.5f) << "falls into the trigger";
}

TEST_F(ContactsTest, AStayingContactNamesTheBodyTheColliderHasNow) {
    auto& floor = staticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& crate = bodyBox("crate", {0, 0.5f, 0}, false, Vec3(1), false, true);
    ContactLog& heard = logOn(floor);
    step(3);
    ASSERT_FALSE(heard.collisions.empty());
    // The last record is from the third step, a contact that was already under way.
    EXPECT_EQ(heard.collisions.back().rigidbody, crate.getComponent<Rigidbody>());
    // The crate's collider stays where it is, touching the floor, under a new body.
    scene.destroyImmediate(*crate.getComponent<Rigidbody>());
    auto& body = crate.addComponent<Rigidbody>();
    // Drops the records that name the destroyed body, so the loop below judges only the two steps
    // taken under the new one.
    heard.collisions.clear();
    step(2);
    // Without this, an empty list would let the loop pass without checking anything.
    ASSERT_FALSE(heard.collisions.empty());
    for (const Collision& c : heard.collisions)
        EXPECT_EQ(c.rigidbody, &body);
    EXPECT_THAT(take(), Contains("floor:CollisionStay:crate"));
}

}  // namespace
}  // namespace engine::testing
