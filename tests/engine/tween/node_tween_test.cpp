/*
 * Checks the ready-made node tweens for moves, rotations, scales and paths, and then the
 * Catmull-Rom path class on its own. The node tests start tweens through the manager, advance time
 * with step() and read the node's transform back, often halfway, because a wrong space or turning
 * direction can still reach the right end. The path tests need no engine and look at the sampled
 * points and at how a fraction of the length maps to a position.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/catmull_rom_path.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

// The node sits under a parent moved to (10, 0, 0), so world and local positions differ.
class NodeTweenTest : public TweenTest {
  protected:
    SceneObject& parent = e.scene().createObject("parent");

    void SetUp() override {
        parent.node().setPosition({10, 0, 0});
        node.setParent(&parent.node(), false);
        // Set after the reparenting, so the start is the same whatever that does to the local
        // position: local (1, 2, 3), world (11, 2, 3).
        node.setLocalPosition({1, 2, 3});
    }
    /// Runs a 1 s tween to its end in quarter seconds.
    void finish() { step(0.25f, 4); }
};

// One kind of tween: start creates it with a duration of 1 s, and check compares the node with the
// exact end.
struct EndCase {
    std::string name;
    std::function<TweenHandle(TweenManager&, Node&)> start;
    std::function<void(const Node&)> check;
};

// Rotations compare with the normalised quaternion, as the node keeps its rotation normalised.
TEST_F(NodeTweenTest, EveryKindLandsExactlyOnItsEndValue) {
    // World and local versions are told apart by the untouched axes and the parent's offset: moveY
    // to 4 ends at world (11, 4, 3), localMoveY to 4 at local (1, 4, 3).
    const std::vector<EndCase> cases = {
        {"move",
         [](TweenManager& m, Node& n) {
             return m.move(n, {5, 6, 7}, 1);
         },
         [](const Node& n) { EXPECT_EQ(n.position(), Vec3(5, 6, 7)); }},
        {"moveX", [](TweenManager& m, Node& n) { return m.moveX(n, 4, 1); },
         [](const Node& n) { EXPECT_EQ(n.position(), Vec3(4, 2, 3)); }},
        {"moveY", [](TweenManager& m, Node& n) { return m.moveY(n, 4, 1); },
         [](const Node& n) { EXPECT_EQ(n.position(), Vec3(11, 4, 3)); }},
        {"moveZ", [](TweenManager& m, Node& n) { return m.moveZ(n, 4, 1); },
         [](const Node& n) { EXPECT_EQ(n.position(), Vec3(11, 2, 4)); }},
        {"localMove",
         [](TweenManager& m, Node& n) {
             return m.localMove(n, {5, 6, 7}, 1);
         },
         [](const Node& n) { EXPECT_EQ(n.localPosition(), Vec3(5, 6, 7)); }},
        {"localMoveX", [](TweenManager& m, Node& n) { return m.localMoveX(n, 4, 1); },
         [](const Node& n) { EXPECT_EQ(n.localPosition(), Vec3(4, 2, 3)); }},
        {"localMoveY", [](TweenManager& m, Node& n) { return m.localMoveY(n, 4, 1); },
         [](const Node& n) { EXPECT_EQ(n.localPosition(), Vec3(1, 4, 3)); }},
        {"localMoveZ", [](TweenManager& m, Node& n) { return m.localMoveZ(n, 4, 1); },
         [](const Node& n) { EXPECT_EQ(n.localPosition(), Vec3(1, 2, 4)); }},
        {"localRotate",
         [](TweenManager& m, Node& n) {
             return m.localRotate(n, {0, 90, 0}, 1);
         },
         [](const Node& n) {
             EXPECT_EQ(n.localRotation(), glm::normalize(eulerToQuat({0, 90, 0})));
         }},
        {"localRotateAdd axis",
         [](TweenManager& m, Node& n) { return m.localRotateAdd(n, 90, kUp, 1); },
         [](const Node& n) { EXPECT_EQ(n.localRotation(), glm::normalize(angleAxis(90, kUp))); }},
        {"localRotateAdd euler",
         [](TweenManager& m, Node& n) { return m.localRotateAdd(n, Vec3(0, 90, 0), 1); },
         [](const Node& n) {
             EXPECT_EQ(n.localRotation(), glm::normalize(eulerToQuat({0, 90, 0})));
         }},
        {"scale", [](TweenManager& m, Node& n) { return m.scale(n, Vec3(2, 3, 4), 1); },
         [](const Node& n) { EXPECT_EQ(n.localScale(), Vec3(2, 3, 4)); }},
        {"uniform scale", [](TweenManager& m, Node& n) { return m.scale(n, 2.5f, 1); },
         [](const Node& n) { EXPECT_EQ(n.localScale(), Vec3(2.5f)); }},
        {"movePath",
         [](TweenManager& m, Node& n) {
             return m.movePath(n, {{11, 8, 3}, {0, 4, -2}}, 1, 8);
         },
         [](const Node& n) { EXPECT_EQ(n.position(), Vec3(0, 4, -2)); }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so its position, rotation and scale are reset before each.
        node.setLocalPosition({1, 2, 3});
        node.setLocalRotation(Quat(1, 0, 0, 0));
        node.setLocalScale(Vec3(1));
        bool completed = false;
        // OutBack is beyond its target late in the curve, so landing exactly on the end cannot
        // come from the value simply creeping up to it.
        TweenHandle h =
            c.start(tweens, node).setEase(Ease::OutBack).onComplete([&] { completed = true; });
        step(0.25f, 3);
        EXPECT_TRUE(h.isActive());
        EXPECT_FALSE(completed);
        // A last step well past the end must not overshoot.
        step(0.75f);
        c.check(node);
        EXPECT_TRUE(completed);
        EXPECT_FALSE(h.isActive());
    }
}

TEST_F(NodeTweenTest, WorldAndLocalMovesInterpolateInTheirOwnSpace) {
    tweens.move(node, {13, 2, 3}, 1).setEase(Ease::Linear);  // world x 11 -> 13
    step(0.5f);
    EXPECT_FLOAT_EQ(node.position().x, 12);
    // Without this the world move would go on writing the position and fight the local move tested
    // next.
    tweens.killAll();

    node.setLocalPosition({1, 2, 3});
    tweens.localMove(node, {3, 2, 3}, 1).setEase(Ease::Linear);  // local x 1 -> 3
    step(0.5f);
    EXPECT_FLOAT_EQ(node.localPosition().x, 2);
    // Local x 2 plus the parent's 10 gives 12.
    EXPECT_FLOAT_EQ(node.position().x, 12);
}

TEST_F(NodeTweenTest, OneAxisMoveLeavesTheOtherAxesToWhoeverElseMovesThem) {
    tweens.moveX(node, 4, 1);
    tweens.localMoveZ(node, 9, 1);
    for (int i = 0; i < 4; ++i) {
        Vec3 p = node.localPosition();
        p.y += 1;  // something else (physics, a script) moves y meanwhile
        node.setLocalPosition(p);
        step(0.25f);
    }
    // World x 4 and z 9 come from the tweens. The y starts at 2 and gains 1 in each of four
    // rounds, giving 6; a tween that wrote back the whole vector it started with would pull y back
    // to 2.
    EXPECT_EQ(node.position(), Vec3(4, 6, 9));
}

TEST_F(NodeTweenTest, LocalRotateTakesTheShortWayAcrossZero) {
    node.setLocalEulerAngles({0, 350, 0});
    tweens.localRotate(node, {0, 10, 0}, 1).setEase(Ease::Linear);
    const Quat identity(1, 0, 0, 0);
    std::vector<float> offZero;
    // The short way from 350 to 10 is 20 degrees, or 2.5 per step. Index 1 is therefore after two
    // steps, at 355, and index 3 after four, at 0.
    for (int i = 0; i < 8; ++i) {
        step(0.125f);
        offZero.push_back(angleBetween(node.localRotation(), identity));
    }
    // 350 -> 355 -> 0 -> 5 -> 10, never through 180.
    EXPECT_NEAR(offZero[1], 5, 0.01f);
    EXPECT_NEAR(offZero[3], 0, 0.01f);
    EXPECT_NEAR(offZero[5], 5, 0.01f);
    // The long way round would pass 180 degrees from the identity, while the short way stays
    // within the 10 degrees of its ends.
    EXPECT_LE(*std::max_element(offZero.begin(), offZero.end()), 10.01f);
    EXPECT_NEAR(angleBetween(node.localRotation(), eulerToQuat({0, 10, 0})), 0, 0.01f);
}

TEST_F(NodeTweenTest, RotateAddTurnsAFullCircleAboutTheNodesOwnAxis) {
    const Quat start = eulerToQuat({90, 0, 0});  // pitched: its own up is not the world's
    node.setLocalRotation(start);
    // A full turn ends on the rotation it began with, so blending between two end rotations would
    // not move at all; the angle itself has to advance.
    tweens.localRotateAdd(node, 360, kUp, 1).setEase(Ease::Linear);
    step(0.25f);
    // Multiplying on the right turns about the node's own axis; a turn about the parent's up would
    // have the factors the other way round.
    EXPECT_NEAR(angleBetween(node.localRotation(), start * angleAxis(90, kUp)), 0, 0.01f);
    step(0.25f);
    EXPECT_NEAR(angleBetween(node.localRotation(), start), 180, 0.01f);
    step(0.5f);
    EXPECT_NEAR(angleBetween(node.localRotation(), start), 0, 0.01f);
}

TEST_F(NodeTweenTest, RotateAddByEulerAnglesSpinsBeyondHalfATurn) {
    tweens.localRotateAdd(node, Vec3(0, 270, 0), 1).setEase(Ease::Linear);
    step(0.5f);
    // Half of 270 is 135. Taking the shortest way to the same end would turn backwards and stand
    // at -45 here.
    EXPECT_NEAR(angleBetween(node.localRotation(), angleAxis(135, kUp)), 0, 0.01f);
    step(0.5f);
    // 270 and -90 degrees are the same orientation.
    EXPECT_NEAR(angleBetween(node.localRotation(), angleAxis(-90, kUp)), 0, 0.01f);
}

TEST_F(NodeTweenTest, RotateAddStartsFromTheRotationAtTheEndOfItsDelay) {
    tweens.localRotateAdd(node, 90, kUp, 1).setDelay(0.5f);
    step(0.25f);
    node.setLocalRotation(angleAxis(30, kUp));  // turned by something else while waiting
    // Six more quarter steps bring the total to 1.75 s, past the 0.5 s delay and the 1 s turn. The
    // end is 30 + 90 = 120; a start read at creation would give 90.
    step(0.25f, 6);
    EXPECT_NEAR(angleBetween(node.localRotation(), angleAxis(120, kUp)), 0, 0.01f);
}

TEST_F(NodeTweenTest, PathRunsThroughEveryPointAtAnEvenPace) {
    // World positions. Together with the start at (11, 2, 3) they form three sides of a rectangle
    // 3 wide and 4 high, whose corners test the pace as well as the route.
    const std::vector<Vec3> points = {{14, 2, 3}, {14, 6, 3}, {11, 6, 3}};
    tweens.movePath(node, points, 1, 20).setEase(Ease::Linear);
    std::vector<Vec3> trail{node.position()};
    for (int i = 0; i < 200; ++i) {
        step(1.0f / 200);
        trail.push_back(node.position());
    }
    for (const Vec3& p : points) {
        float nearest = 1e9f;
        // The trail holds separate positions that need not fall on a point, so the closest one is
        // measured. The route is a little over 10 long, and 200 steps leave gaps of about 0.05,
        // inside the 0.1 limit.
        for (const Vec3& t : trail)
            nearest = std::min(nearest, glm::length(t - p));
        EXPECT_LT(nearest, 0.1f) << "never came near (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
    float shortest = 1e9f, longest = 0;
    // The last step is left out because accumulated rounding in the time can make it shorter than
    // the others.
    for (std::size_t i = 1; i + 1 < trail.size(); ++i) {
        const float d = glm::length(trail[i] - trail[i - 1]);
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    EXPECT_LT(longest / shortest, 1.1f);
    EXPECT_EQ(node.position(), points.back());
}

TEST_F(NodeTweenTest, RelativePathPointsAreOffsetsFromTheStart) {
    tweens.movePath(node, {{0, 5, 0}, {2, 5, 0}}, 1).setRelative();
    finish();
    // Each offset counts from the start and not from the point before it: (11, 2, 3) + (2, 5, 0) =
    // (13, 7, 3). Adding them up one after another would give y 12.
    EXPECT_EQ(node.position(), Vec3(13, 7, 3));
}

TEST_F(NodeTweenTest, PathWithNoPointsStaysPutAndStillCompletes) {
    bool completed = false;
    // An empty path still makes a tween that runs its full second, so code waiting for the
    // callback is not left hanging.
    tweens.movePath(node, {}, 1).onComplete([&] { completed = true; });
    finish();
    EXPECT_EQ(node.position(), Vec3(11, 2, 3));
    EXPECT_TRUE(completed);
}

TEST(CatmullRomPathTest, SamplesPassThroughEveryPointWithTheAskedResolution) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    const CatmullRomPath path(points, 5);
    // Four points make three segments of five samples each, plus one closing sample, 16 in all.
    // Point i then sits at index i * 5.
    ASSERT_EQ(path.samples().size(), 3u * 5u + 1u);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(path.samples()[i * 5], points[i]);
    EXPECT_EQ(path.pointAt(0), points.front());
    EXPECT_EQ(path.pointAt(1), points.back());
    // Fractions outside 0..1 are held at the ends.
    EXPECT_EQ(path.pointAt(-1), points.front());
    EXPECT_EQ(path.pointAt(2), points.back());
}

TEST(CatmullRomPathTest, EvenlySpacedPointsOnALineGiveTheLineItself) {
    const CatmullRomPath path({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}, 4);
    EXPECT_NEAR(path.length(), 4, 1e-5f);
    // The fraction is a share of the length, so on this line of length 4 the position is 4 * f,
    // for example z 1 at 0.25.
    for (float f : {0.1f, 0.25f, 0.5f, 0.9f}) {
        const Vec3 p = path.pointAt(f);
        EXPECT_NEAR(p.z, 4 * f, 1e-5f);
        EXPECT_NEAR(p.x, 0, 1e-6f);
    }
}

TEST(CatmullRomPathTest, SwingsWideBeforeACornerInsteadOfTurningSharply) {
    // The path runs along x and then turns towards +y. A smooth curve is already heading partly
    // upwards at the corner, so it has to approach from below, which makes y negative halfway.
    const CatmullRomPath path({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 8);
    const Vec3 mid = path.samples()[4];  // halfway along the first segment
    EXPECT_NEAR(mid.x, 0.5f, 0.1f);
    EXPECT_LT(mid.y, 0.0f) << "curves away from the turn it is about to take";
    // The straight route through the three points is exactly 2 long, and a curve through them must
    // be longer.
    EXPECT_GT(path.length(), 2.0f);
}

TEST(CatmullRomPathTest, EmptyAndSinglePointPathsHaveNoLength) {
    EXPECT_EQ(CatmullRomPath({}, 4).length(), 0);
    const CatmullRomPath one({{1, 2, 3}}, 4);
    EXPECT_EQ(one.length(), 0);
    // With a length of 0 there is no distance to divide up, so the single point is the answer for
    // the fraction.
    EXPECT_EQ(one.pointAt(0.5f), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace engine::testing
