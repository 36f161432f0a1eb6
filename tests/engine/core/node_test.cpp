/*
 * Tests the rotation helpers and the tree of nodes that carries poses. The math tests fix the
 * conventions the rest relies on: angles in degrees and +Z as forward. The node tests set local or
 * world poses and read back what follows from them, often after an earlier read, so that a kept
 * world pose or inverse has to be brought up to date. Reparenting, lookup by path, sibling order
 * and listener notices are covered too.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/engine.h"
#include "engine/core/node_listener.h"

namespace engine {
namespace {

// Compares each component within an absolute tolerance and prints both vectors, because the
// combined true or false would not show which axis is off.
void expectNear(const Vec3& a, const Vec3& b, const char* what, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

TEST(MathTest, EulerAnglesApplyZThenXThenY) {
    // A rotation of (x, y, z) turns +Z forward like rotating about Z, then X, then Y.
    const struct {
        Vec3 euler;
        Vec3 forward;
        Vec3 up;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},  {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}}, {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
    };
    // Take the row (90, 90, 0): the X turn sends forward from +Z to -Y, where the Y turn leaves
    // it, and sends up from +Y to +Z, which the Y turn carries to +X. With Y applied first,
    // forward would end at +X instead.
    for (const auto& c : cases) {
        const Quat q = eulerToQuat(c.euler);
        expectNear(q * kForward, c.forward, "forward");
        expectNear(q * kUp, c.up, "up");
    }
}

TEST(MathTest, EulerRoundTripsIntoZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {-10, 370, 0}, {80, 200, 300}, {0, 0, 0}, {45, -45, 135}};
    for (const Vec3& e : cases) {
        const Quat q = eulerToQuat(e);
        const Vec3 back = quatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The range is half open: a full turn must come back as 0, not 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // Compared as rotations, not as triples, because different angles can mean the same turn:
        // (-10, 370, 0) equals (350, 10, 0).
        EXPECT_LT(angleBetween(eulerToQuat(back), q), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(MathTest, LookRotationTurnsForwardToTheDirection) {
    // The last two directions lie along the up axis, where a cross product with up vanishes, so
    // they need a fallback to give a valid rotation.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& d : dirs) {
        expectNear(lookRotation(d) * kForward, glm::normalize(d), "forward");
    }
    // A zero vector has no direction and must give the identity, written with w first.
    EXPECT_EQ(lookRotation(Vec3(0)), Quat(1, 0, 0, 0));
}

class NodeTest : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& make(const char* name, SceneObject* parent = nullptr) {
        return scene.createObject(name, parent ? &parent->node() : nullptr);
    }
};

TEST_F(NodeTest, WorldPoseComposesDownTheHierarchyAndFollowsChanges) {
    auto& a = make("a");
    auto& b = make("b", &a);
    auto& c = make("c", &b);
    a.node().setLocalPosition({10, 0, 0});
    a.node().setLocalEulerAngles({0, 90, 0});
    a.node().setLocalScale({2, 2, 2});
    b.node().setLocalPosition({0, 0, 1});
    c.node().setLocalPosition({0, 1, 0});
    // b's offset (0, 0, 1) is doubled by a's scale, turned to (2, 0, 0) and added to (10, 0, 0).
    // c's offset (0, 1, 0) is doubled as well, but the turn about Y leaves it pointing up.
    expectNear(b.node().position(), {12, 0, 0}, "b");
    expectNear(c.node().position(), {12, 2, 0}, "c");
    expectNear(c.node().lossyScale(), {2, 2, 2}, "scale");
    expectNear(c.node().forward(), {1, 0, 0}, "forward");

    a.node().setLocalPosition({0, 0, 0});  // the cached child poses must follow
    expectNear(c.node().position(), {2, 2, 0}, "c after move");
    // Halving b's Y scale halves c's height from 2 to 1, while b's own position stays put.
    b.node().setLocalScale({1, 0.5f, 1});
    expectNear(c.node().position(), {2, 1, 0}, "c after scale");
}

TEST_F(NodeTest, LocalMatrixScalesThenTurnsThenMoves) {
    // Uneven scale under a quarter turn about +Y shows the order: a scale applied after the turn,
    // or along the wrong axes, lands every row below somewhere else.
    auto& a = make("a");
    a.node().setLocalPosition({1, 2, 3});
    a.node().setLocalEulerAngles({0, 90, 0});
    a.node().setLocalScale({2, 3, 4});
    const struct {
        Vec3 local;
        Vec3 point;
        Vec3 vector;
    } cases[] = {
        {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}},
        {{0, 1, 0}, {1, 5, 3}, {0, 3, 0}},
        {{0, 0, 1}, {5, 2, 3}, {4, 0, 0}},
        {{1, 1, 1}, {5, 5, 1}, {4, 3, -2}},
    };
    // For (1, 1, 1): scaling gives (2, 3, 4), the turn takes +X to -Z and +Z to +X, giving (4, 3,
    // -2), and the move gives (5, 5, 1). transformVector leaves out the move.
    for (const auto& c : cases) {
        expectNear(a.node().transformPoint(c.local), c.point, "point");
        expectNear(a.node().transformVector(c.local), c.vector, "vector");
    }
    // glm indexes by column first, so these four elements are the bottom row.
    const Mat4& m = a.node().localToWorld();
    EXPECT_EQ(glm::vec4(m[0][3], m[1][3], m[2][3], m[3][3]), glm::vec4(0, 0, 0, 1))
        << "an affine matrix";
}

TEST_F(NodeTest, PointAndDirectionTransformsInvertEachOther) {
    auto& a = make("a");
    a.node().setLocalPosition({1, 2, 3});
    a.node().setLocalEulerAngles({30, 60, 10});
    a.node().setLocalScale({2, 3, 4});
    const Vec3 p{0.5f, -1, 2};
    expectNear(a.node().inverseTransformPoint(a.node().transformPoint(p)), p, "point");
    expectNear(a.node().inverseTransformDirection(a.node().transformDirection(p)), p, "dir");
    // Directions are only turned: the length survives although the node is scaled by 2, 3 and 4.
    EXPECT_NEAR(glm::length(a.node().transformDirection(p)), glm::length(p), 1e-4f);
}

TEST_F(NodeTest, WorldToLocalFollowsEveryMoveOfTheNodeAndItsParents) {
    // The inverse is kept between moves; each row moves something and asks again, so an inverse
    // left from before the move answers for the old pose.
    auto& parent = make("parent");
    auto& child = make("child", &parent);
    const Vec3 world{3, 4, 5};
    const struct {
        const char* what;
        void (*move)(Node& parent, Node& child);
    } moves[] = {
        {"as built", [](Node&, Node&) {}},
        {"child moved",
         [](Node&, Node& c) {
             c.setLocalPosition({1, 0, 0});
         }},
        {"parent turned",
         [](Node& p, Node&) {
             p.setLocalEulerAngles({0, 90, 0});
         }},
        {"parent scaled",
         [](Node& p, Node&) {
             p.setLocalScale({2, 1, 4});
         }},
        {"child set in world space",
         [](Node&, Node& c) {
             c.setPosition({-2, 1, 7});
         }},
        {"parent moved",
         [](Node& p, Node&) {
             p.setLocalPosition({0, -3, 1});
         }},
    };
    for (const auto& m : moves) {
        // The first row moves nothing; it gets the inverse computed and kept before the first real
        // move. Later moves add up.
        m.move(parent.node(), child.node());
        const Vec3 local = child.node().inverseTransformPoint(world);
        expectNear(child.node().transformPoint(local), world, m.what);
        // A w of 1 makes the matrix apply its translation, so this must agree with
        // inverseTransformPoint.
        expectNear(Vec3(child.node().worldToLocal() * Vec4(world, 1.0f)), local, m.what);
    }
}

TEST_F(NodeTest, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
    auto& parent = make("parent");
    parent.node().setLocalPosition({5, 0, 0});
    parent.node().setLocalEulerAngles({0, 90, 0});
    parent.node().setLocalScale({2, 2, 2});
    auto& kept = make("kept");
    kept.node().setLocalPosition({1, 2, 3});
    kept.node().setLocalEulerAngles({0, 45, 0});
    // Passing true keeps the world pose, so the local pose has to absorb the parent's move, turn
    // and scale. The parent's scale is uniform, so no shear stands in the way.
    kept.node().setParent(&parent.node(), true);
    expectNear(kept.node().position(), {1, 2, 3}, "world position kept");
    EXPECT_LT(angleBetween(kept.node().rotation(), eulerToQuat({0, 45, 0})), 1e-2f);
    expectNear(kept.node().lossyScale(), {1, 1, 1}, "world scale kept");

    auto& local = make("local");
    local.node().setLocalPosition({1, 0, 0});
    local.node().setParent(&parent.node(), false);
    expectNear(local.node().localPosition(), {1, 0, 0}, "local kept");
    // The unchanged local (1, 0, 0) is doubled, turned to (0, 0, -2) and moved by (5, 0, 0).
    expectNear(local.node().position(), {5, 0, -2}, "moved with the parent");

    kept.node().setParent(nullptr, true);
    expectNear(kept.node().position(), {1, 2, 3}, "back at the root");
    EXPECT_EQ(parent.node().childCount(), 1);
}

TEST_F(NodeTest, SetParentRefusesCycles) {
    auto& a = make("a");
    auto& b = make("b", &a);
    // Accepting this would make a and b each other's parent, and a walk up the hierarchy would
    // never end.
    a.node().setParent(&b.node());
    EXPECT_EQ(a.node().parent(), nullptr);
    EXPECT_EQ(b.node().parent(), &a.node());
}

TEST_F(NodeTest, WorldSettersAndRotateAndLookAt) {
    auto& parent = make("parent");
    parent.node().setLocalPosition({0, 1, 0});
    parent.node().setLocalEulerAngles({0, 180, 0});
    auto& child = make("child", &parent);
    child.node().setPosition({3, 3, 3});
    expectNear(child.node().position(), {3, 3, 3}, "setPosition");
    child.node().setRotation(eulerToQuat({0, 90, 0}));
    expectNear(child.node().forward(), {1, 0, 0}, "setRotation");
    // A quarter turn about up takes forward from +X to -Z. The child's own up equals world up
    // here, so this does not show in which space the axis is read.
    child.node().rotate(kUp, 90);
    expectNear(child.node().forward(), {0, 0, -1}, "rotate");
    // The argument is a point in the world, not a direction: from (3, 3, 3) it lies straight along
    // +Z.
    child.node().lookAt({3, 3, 10});
    expectNear(child.node().forward(), {0, 0, 1}, "lookAt");
}

TEST_F(NodeTest, FindFollowsDirectChildPaths) {
    auto& root = make("root");
    auto& a = make("a", &root);
    auto& b = make("b", &a);
    make("b", &root);  // same name, other branch
    EXPECT_EQ(root.node().find("a/b"), &b.node());
    // The plain name must give root's second child, not the deeper b under a, since each part of a
    // path is matched against direct children only.
    EXPECT_EQ(root.node().find("b"), &root.node().children()[1]->sceneObject().node());
    EXPECT_EQ(root.node().find("a/c"), nullptr);
    EXPECT_EQ(root.node().find("c"), nullptr);
    // A scene path begins with the root object's own name, while a node path begins below the
    // node.
    EXPECT_EQ(scene.find("root/a/b"), &b);
    b.setActive(false);
    EXPECT_EQ(scene.find("root/a/b"), nullptr) << "scene-level find skips inactive objects";
    EXPECT_EQ(root.node().find("a/b"), &b.node()) << "node-level find does not";
}

TEST_F(NodeTest, SiblingIndexOrdersChildren) {
    auto& root = make("root");
    auto& a = make("a", &root);
    auto& b = make("b", &root);
    auto& c = make("c", &root);
    // Moving c to the front shifts a and b back by one and keeps their order.
    c.node().setSiblingIndex(0);
    EXPECT_EQ(root.node().child(0), &c.node());
    EXPECT_EQ(a.node().siblingIndex(), 1);
    EXPECT_EQ(b.node().siblingIndex(), 2);
    EXPECT_EQ(root.node().child(5), nullptr);
}

TEST_F(NodeTest, PoseVersionChangesForMovedDescendants) {
    auto& a = make("a");
    auto& b = make("b", &a);
    // Only the parent moves after this, so a different number shows that the change was passed
    // down. The test asks for inequality, not for a particular step.
    const unsigned before = b.node().poseVersion();
    (void)b.node().position();
    a.node().setLocalPosition({1, 0, 0});
    EXPECT_NE(b.node().poseVersion(), before);
}

TEST_F(NodeTest, SetPositionAndRotationMatchesBothSettersAndTellsChildren) {
    struct Moves : NodeListener {
        int count = 0;
        void poseChanged(Node&) override { ++count; }
        void layerChanged(Node&) override {}
    };
    // Under a moved, turned and scaled parent the local pose comes from the parent's inverse;
    // both setters used one after the other are the reference, to the bit.
    const struct {
        const char* name;
        bool parented;
    } cases[] = {{"root", false}, {"under a parent", true}};
    const Vec3 position{1.5f, -2.0f, 0.25f};
    const Quat rotation = eulerToQuat({10, 200, -35});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& parent = make("parent");
        parent.node().setLocalPosition({0, 1, 3});
        parent.node().setLocalEulerAngles({0, 90, 30});
        parent.node().setLocalScale({2, 1, 0.5f});
        // The posed parent is made in both rounds but used only in the second.
        SceneObject* above = c.parented ? &parent : nullptr;
        auto& reference = make("reference", above);
        auto& node = make("node", above);
        auto& child = make("child", &node);
        child.node().setLocalPosition({0, 0, 1});
        (void)child.node().position();
        Moves moves;
        // Attached after the child has been posed and read, so none of the setup is counted.
        child.node().setListener(&moves);

        reference.node().setPosition(position);
        reference.node().setRotation(rotation);
        node.node().setPositionAndRotation(position, rotation);

        EXPECT_EQ(node.node().localPosition(), reference.node().localPosition());
        EXPECT_EQ(node.node().localRotation(), reference.node().localRotation());
        // The combined setter must tell the child once, not once for position and again for
        // rotation.
        EXPECT_EQ(moves.count, 1);
        expectNear(child.node().position(), node.node().transformPoint({0, 0, 1}), "child");
        // The listener is a local of this round while the child lives on in the scene, so it has
        // to be detached before it goes out of scope.
        child.node().setListener(nullptr);
    }
}

}  // namespace
}  // namespace engine
