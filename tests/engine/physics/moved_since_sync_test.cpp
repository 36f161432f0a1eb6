// The world hears of each change as it happens and syncs only that: every kind of change must
// still reach the next query or step, however it came about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

class MovedSinceSyncTest : public PhysicsTest {
  protected:
    /// The name of the object a ray straight down through (x, z) hits first, or "".
    std::string below(float x, float z, std::uint32_t mask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide) {
        auto hit = world.raycast({x, 50, z}, {0, -1, 0}, 100, mask, triggers);
        return hit ? hit->collider->sceneObject().name() : "";
    }
    Rigidbody* bodyBelow(float x, float z) {
        auto hit = world.raycast({x, 50, z}, {0, -1, 0}, 100, kAllLayers, QueryTriggers::Collide);
        return hit ? hit->rigidbody.get() : nullptr;
    }
};

TEST_F(MovedSinceSyncTest, AMoveReachesTheNextRayWithoutAStep) {
    struct Row {
        const char* what;
        std::function<Node&()> build;  // returns the node to move
        const char* hit;               // the object the ray meets
    };
    const Row rows[] = {
        {"static collider",
         [this]() -> Node& {
             return staticBox("thing", {0, 0, 0}).node();
         },
         "thing"},
        {"static collider under a moved parent",
         [this]() -> Node& {
             auto& holder = object("holder", {0, 0, 0});
             box(object("thing", {0, 0, 0}, &holder.node()));
             return holder.node();
         },
         "thing"},
        {"kinematic body",
         [this]() -> Node& {
             return bodyBox("thing", {0, 0, 0}, true).node();
         },
         "thing"},
        {"child collider of a kinematic body",
         [this]() -> Node& {
             auto& cart = object("cart", {0, 0, 0});
             cart.addComponent<Rigidbody>().setIsKinematic(true);
             box(object("thing", {0, 0, 0}, &cart.node()));
             return cart.node();
         },
         "thing"},
        {"trigger on a kinematic body",
         [this]() -> Node& {
             return bodyBox("thing", {0, 0, 0}, true, Vec3(1), true).node();
         },
         "thing"},
    };
    for (const Row& row : rows) {
        scene.destroyAll();
        step();
        Node& moved = row.build();
        step();
        ASSERT_EQ(below(0, 0), row.hit) << row.what;
        moved.setPosition({10, 0, 0});
        EXPECT_EQ(below(0, 0), "") << row.what << ": left the old place";
        EXPECT_EQ(below(10, 0), row.hit) << row.what << ": found at the new one";
        moved.setPosition({20, 0, 0});
        EXPECT_EQ(below(10, 0), "") << row.what << ": moved again after a query";
        EXPECT_EQ(below(20, 0), row.hit) << row.what;
        step();
        EXPECT_EQ(below(20, 0), row.hit) << row.what << ": stays after the step";
    }
}

TEST_F(MovedSinceSyncTest, TheLastOfSeveralMovesInAFrameCounts) {
    // A node that has not been read since it moved hears nothing more from its parent's next
    // move: the sync must still see where it ends up.
    struct Row {
        const char* what;
        std::function<void(Node& parent, Node& child)> moves;
        float endX;
    };
    const Row rows[] = {
        {"own node twice",
         [](Node&, Node& child) {
             child.setPosition({5, 0, 0});
             child.setPosition({9, 0, 0});
         },
         9},
        {"parent twice",
         [](Node& parent, Node&) {
             parent.setPosition({4, 0, 0});
             parent.setPosition({8, 0, 0});
         },
         8},
        {"child, then parent",
         [](Node& parent, Node& child) {
             child.setLocalPosition({1, 0, 0});
             parent.setPosition({6, 0, 0});
         },
         7},
        {"parent, then child",
         [](Node& parent, Node& child) {
             parent.setPosition({6, 0, 0});
             child.setLocalPosition({-3, 0, 0});
         },
         3},
        {"there and back",
         [](Node&, Node& child) {
             child.setPosition({5, 0, 0});
             child.setPosition({0, 0, 0});
         },
         0},
    };
    for (const Row& row : rows) {
        for (const bool kinematic : {false, true}) {
            scene.destroyAll();
            step();
            auto& parent = object("parent", {0, 0, 0});
            SceneObject& child =
                kinematic ? bodyBox("child", {0, 0, 0}, true) : staticBox("child", {0, 0, 0});
            child.node().setParent(&parent.node(), false);
            step();
            row.moves(parent.node(), child.node());
            const std::string what = std::string(row.what) + (kinematic ? ", kinematic" : "");
            EXPECT_EQ(below(row.endX, 0), "child") << what;
            if (row.endX != 0) {
                EXPECT_EQ(below(0, 0), "") << what;
            }
        }
    }
}

TEST_F(MovedSinceSyncTest, AColliderMovedAwayAndBackBetweenQueriesIsWhereItEnds) {
    // A box already set from a pose this step is left as it is when the collider comes back to
    // that pose: each query must still find it where its node is, never where it was between.
    struct Row {
        const char* what;
        std::function<Node&()> build;
    };
    const Row rows[] = {
        {"static collider",
         [this]() -> Node& {
             return staticBox("thing", {0, 0, 0}).node();
         }},
        {"kinematic body",
         [this]() -> Node& {
             return bodyBox("thing", {0, 0, 0}, true).node();
         }},
        {"trigger on a kinematic body",
         [this]() -> Node& {
             return bodyBox("thing", {0, 0, 0}, true, Vec3(1), true).node();
         }},
    };
    for (const Row& row : rows) {
        scene.destroyAll();
        step();
        Node& moved = row.build();
        step();
        moved.setPosition({5, 0, 0});
        ASSERT_EQ(below(5, 0), "thing") << row.what;
        moved.setPosition({10, 0, 0});
        EXPECT_EQ(below(10, 0), "thing") << row.what << ": away";
        moved.setPosition({5, 0, 0});
        EXPECT_EQ(below(5, 0), "thing") << row.what << ": back after a query";
        EXPECT_EQ(below(10, 0), "") << row.what << ": gone from where it was between";
        moved.setPosition({10, 0, 0});
        moved.setPosition({5, 0, 0});
        EXPECT_EQ(below(5, 0), "thing") << row.what << ": away and back without a query";
        EXPECT_EQ(below(10, 0), "") << row.what;
        for (int i = 0; i < 3; ++i) {
            step();
            EXPECT_EQ(below(5, 0), "thing") << row.what << ": after step " << i;
        }
        moved.setPosition({10, 0, 0});
        EXPECT_EQ(below(10, 0), "thing") << row.what << ": moved on after standing";
        EXPECT_EQ(below(5, 0), "") << row.what;
    }
}

TEST_F(MovedSinceSyncTest, ACollidersBodyFollowsTheHierarchyAtOnce) {
    auto& red = bodyBox("red", {0, 0, 0}, true, Vec3(0.2f));
    auto& blue = bodyBox("blue", {30, 0, 0}, true, Vec3(0.2f));
    auto& part = object("part", {0, 5, 0}, &red.node());
    auto& collider = box(part);
    Rigidbody* redBody = red.getComponent<Rigidbody>();
    Rigidbody* blueBody = blue.getComponent<Rigidbody>();
    step();
    ASSERT_EQ(bodyBelow(0, 0), redBody);

    Rigidbody* own = nullptr;
    struct Row {
        const char* change;
        std::function<void()> apply;
        std::function<Rigidbody*()> body;  // the collider's body after the change
        bool rayAtOnce = true;  // a body marked for destruction keeps its colliders to the end
    };
    const Row rows[] = {
        {"reparented to another body", [&] { part.node().setParent(&blue.node(), false); },
         [&] { return blueBody; }},
        {"reparented to the root", [&] { part.node().setParent(nullptr, false); },
         [] { return nullptr; }},
        {"a body added to its own object",
         [&] {
             own = &part.addComponent<Rigidbody>();
             own->setIsKinematic(true);
         },
         [&] { return own; }},
        {"its own body destroyed at the end of the frame", [&] { scene.destroy(*own); },
         [] { return nullptr; }, false},
        {"back under the first body", [&] { part.node().setParent(&red.node(), false); },
         [&] { return redBody; }},
        {"that body disabled", [&] { redBody->setEnabled(false); }, [] { return nullptr; }},
        {"that body enabled again", [&] { redBody->setEnabled(true); }, [&] { return redBody; }},
    };
    for (const Row& row : rows) {
        row.apply();
        Rigidbody* expected = row.body();
        EXPECT_EQ(collider.attachedRigidbody(), expected) << row.change;
        const Vec3 at = part.node().position();
        if (row.rayAtOnce) {
            EXPECT_EQ(bodyBelow(at.x, at.z), expected) << row.change << ": the ray's body";
        }
        step();
        EXPECT_EQ(collider.attachedRigidbody(), expected) << row.change << ", after a step";
        EXPECT_EQ(bodyBelow(at.x, at.z), expected) << row.change << ": the ray's body, after";
    }
}

TEST_F(MovedSinceSyncTest, ACollidersLayerReachesTheNextQuery) {
    auto& thing = staticBox("thing", {0, 0, 0});
    step();
    ASSERT_EQ(below(0, 0, 1u << 8), "");
    thing.setLayer(8);
    EXPECT_EQ(below(0, 0, 1u << 8), "thing");
    EXPECT_EQ(below(0, 0, ~(1u << 8)), "");
    // A collider on a body: the body's layer bits change with it.
    auto& cart = bodyBox("cart", {5, 0, 0}, true);
    step();
    cart.setLayer(9);
    EXPECT_EQ(below(5, 0, 1u << 9), "cart");
}

TEST_F(MovedSinceSyncTest, CollidersThatGoWhileWaitingLeaveNothingBehind) {
    struct Row {
        const char* what;
        std::function<void(SceneObject&)> remove;
    };
    const Row rows[] = {
        {"destroyed at once", [](SceneObject& o) { o.scene().destroyImmediate(o); }},
        {"destroyed at the end of the frame", [](SceneObject& o) { o.scene().destroy(o); }},
        {"collider destroyed at once",
         [](SceneObject& o) { o.scene().destroyImmediate(*o.getComponent<BoxCollider>()); }},
        {"deactivated", [](SceneObject& o) { o.setActive(false); }},
    };
    for (const Row& row : rows) {
        for (const bool kinematic : {false, true}) {
            scene.destroyAll();
            step();
            auto& holder = object("holder", {0, 0, 0});
            SceneObject& doomed =
                kinematic ? bodyBox("doomed", {0, 0, 0}, true) : staticBox("doomed", {0, 0, 0});
            doomed.node().setParent(&holder.node(), false);
            step();
            // Queued twice over (its own move and its parent's), then gone before any sync.
            doomed.node().setLocalPosition({1, 0, 0});
            holder.node().setPosition({3, 0, 0});
            row.remove(doomed);
            const std::string what = std::string(row.what) + (kinematic ? ", kinematic" : "");
            EXPECT_EQ(below(4, 0), "") << what;
            holder.node().setPosition({6, 0, 0});  // the gone collider's node may still move
            step(2);
            EXPECT_EQ(below(7, 0), "") << what;
        }
    }
    // One that comes back is synced where it is then.
    auto& back = staticBox("back", {0, 0, 0});
    step();
    back.setActive(false);
    back.node().setPosition({12, 0, 0});
    back.setActive(true);
    EXPECT_EQ(below(12, 0), "back");
}

TEST_F(MovedSinceSyncTest, ASweptKinematicMoveAfterAQueryIsWhereTheStepLeavesIt) {
    // The query sets the body's box where the node is; the swept move after it is Bullet's to
    // carry out in the step, and the box has to go along with it.
    struct Row {
        const char* what;
        std::function<void(Rigidbody&)> move;
        Vec3 hitAt;   // found here after the step
        Vec3 goneAt;  // and not here
    };
    const Row rows[] = {
        {"movePosition",
         [](Rigidbody& rb) {
             rb.movePosition({1.5f, 0, 0});
         },
         {1.5f, 0, 0},
         {-2.5f, 0, 0}},
        {"moveRotation",
         [](Rigidbody& rb) { rb.moveRotation(angleAxis(90, kUp)); },
         {0, 0, 2.5f},
         {-2.5f, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        scene.destroyAll();
        step();
        auto& beam = bodyBox("beam", {0, 0, 0}, true, {6, 1, 1});
        step(3);  // at rest: nothing of it changes from step to step
        beam.node().setPosition({0, 0, 0.001f});
        ASSERT_EQ(below(-2.5f, 0), "beam") << "the query syncs the node's move";
        row.move(*beam.getComponent<Rigidbody>());
        step();
        EXPECT_EQ(below(row.hitAt.x, row.hitAt.z), "beam");
        EXPECT_EQ(below(row.goneAt.x, row.goneAt.z), "") << "left the place the query saw";
    }
}

TEST_F(MovedSinceSyncTest, ATeleportReachesAQueryBetweenSteps) {
    auto& crate = bodyBox("crate", {0, 0, 0}, false);
    step();
    crate.node().setPosition({10, 0, 0});
    EXPECT_EQ(below(10, 0), "crate");
    EXPECT_EQ(below(0, 0), "");
    step();
    EXPECT_THAT(crate.node().position(), Near3(Vec3(10, 0, 0), 1e-4f))
        << "the step keeps the teleport";
    EXPECT_EQ(below(10, 0), "crate");
    crate.node().setPosition({20, 0, 0});
    step();
    EXPECT_THAT(crate.node().position(), Near3(Vec3(20, 0, 0), 1e-4f));
}

TEST_F(MovedSinceSyncTest, WhatRidesOnAFallingBodyFollowsIt) {
    // The write-back moves the body's node; what the body does not carry itself (a trigger, a
    // kinematic body below it) must still be synced from the nodes.
    staticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& crate = bodyBox("crate", {0, 6, 0}, false, Vec3(1), false, true);
    auto& sensor = object("sensor", {0, 6, 3}, &crate.node());
    box(sensor, Vec3(1), true);
    auto& rider = bodyBox("rider", {0, 6, -3}, true);
    rider.node().setParent(&crate.node());
    step(120);
    ASSERT_NEAR(crate.node().position().y, 0.5f, 0.05f);
    auto top = [&](float z) {
        auto hit = world.raycast({0, 50, z}, {0, -1, 0}, 100, kAllLayers, QueryTriggers::Collide);
        return hit ? hit->point.y : -100.0f;
    };
    EXPECT_NEAR(top(3), 1.0f, 0.06f) << "the trigger fell with the crate";
    EXPECT_NEAR(top(-3), 1.0f, 0.06f) << "the kinematic rider fell with the crate";
}

}  // namespace
}  // namespace engine::testing
