/*
 * Checks how a rectangle's anchors, pivot, size delta and anchored position are turned into a node
 * position, and back again. The parameterised tests run one table of layouts in three directions:
 * setting the anchored position, moving the node directly, and setting the fields in a different
 * order. The remaining tests change something after the layout is done, such as the parent's size,
 * the node's parent or its scale, and check which quantities hold still and which follow. Node and
 * rectangle describe the same placement, so a change made through either one has to show in the
 * other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

/// A child laid out in a 200 x 100 parent whose node sits at (300, 400).
struct LayoutCase {
    // Also becomes the suffix of the generated test name, so it has to be unique and made of
    // letters and digits only.
    std::string name;
    // Shifts the parent's rectangle around its node. With {0.5, 0.5} it spans (-100, -50) to (100,
    // 50) in local space, with {0, 0} it spans (0, 0) to (200, 100), and anchors are measured
    // inside that span.
    Vec2 parentPivot;
    // The child's size is the span between its anchors plus sizeDelta, so a negative sizeDelta
    // insets a stretched child. The anchored position is the offset of the child's pivot from the
    // point that lies at the same fraction between the two anchors.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vec2 local;  // where the child's pivot lands in the parent's local space
    Rect rect;   // the child's rectangle round its pivot
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class RectLayoutTest : public ::testing::TestWithParam<LayoutCase> {
  protected:
    // The child gets no RectTransform here, because each test adds it and chooses the order in
    // which its fields are set.
    RectLayoutTest() {
        parentObj.node().setPosition({300, 400, 0});
        parent.setSizeDelta({200, 100});
        parent.setPivot(GetParam().parentPivot);
        childObj.node().setParent(&parentObj.node(), false);
    }
    // Leaves out the anchored position on purpose, so that a test can set it before or after these
    // fields, or derive it from the node.
    void layOut(RectTransform& rt) {
        const LayoutCase& c = GetParam();
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.setPivot(c.pivot);
        rt.setSizeDelta(c.sizeDelta);
    }
    // Members are initialised in the order they are declared, so the engine must stay first: the
    // objects and components below are references into its scene.
    Engine e;
    SceneObject& parentObj = e.scene().createObject("parent");
    RectTransform& parent = parentObj.addComponent<RectTransform>();
    SceneObject& childObj = e.scene().createObject("child");
};

// In the BottomLeft case the parent's lower-left corner is at (-100, -50) locally. Adding the
// anchored (5, 5) gives (-95, -45), and the parent's node at (300, 400) brings that to (205, 355)
// in the world.
TEST_P(RectLayoutTest, AnchoredPositionPlacesTheNode) {
    const LayoutCase& c = GetParam();
    RectTransform& rt = childObj.addComponent<RectTransform>();
    layOut(rt);
    rt.setAnchoredPosition(c.anchored);
    EXPECT_THAT(Vec2(childObj.node().localPosition()), VecNear(c.local, 1e-4f));
    EXPECT_THAT(childObj.node().position(), VecNear(Vec3(Vec2(300, 400) + c.local, 0), 1e-4f));
    // The rectangle is relative to the child's own pivot, so it depends on size and pivot but not
    // on where the child was placed.
    EXPECT_EQ(rt.rect(), c.rect);
}

// The inverse direction: the node is moved and the anchored position is read back. For TopRight
// the node goes to (380, 420), which is (80, 20) in the parent. The anchor lies at (100, 50), so
// the result must be (-20, -30).
TEST_P(RectLayoutTest, ANodePlacedOnTheScreenGivesItsAnchoredPosition) {
    const LayoutCase& c = GetParam();
    RectTransform& rt = childObj.addComponent<RectTransform>();
    layOut(rt);
    childObj.node().setPosition(Vec3(Vec2(300, 400) + c.local, 7));  // as a tip is placed
    EXPECT_THAT(rt.anchoredPosition(), VecNear(c.anchored, 1e-4f));
    EXPECT_FLOAT_EQ(childObj.node().localPosition().z, 7.0f) << "depth is the node's own";
}

// A later change of anchors, pivot or size has to keep the anchored position and move the node. If
// the node were kept instead, the position set first would come out altered once the anchors
// arrive.
TEST_P(RectLayoutTest, FieldOrderDoesNotMatter) {
    // Content sets fields in file order: anchoredPosition may come before the anchors.
    const LayoutCase& c = GetParam();
    RectTransform& rt = childObj.addComponent<RectTransform>();
    rt.setAnchoredPosition(c.anchored);
    layOut(rt);
    EXPECT_THAT(rt.anchoredPosition(), VecNear(c.anchored, 1e-4f));
    EXPECT_THAT(Vec2(childObj.node().localPosition()), VecNear(c.local, 1e-4f));
}

// TopBar shows the arithmetic. Its anchors span the parent's top edge, from x -100 to 100 at y 50,
// so the size is (200 + 0, 0 + 40). The pivot {0.5, 1} picks the middle of that edge, (0, 50), and
// the anchored (0, -10) lowers it to (0, 40). Seen from that pivot the rectangle starts at (-100,
// -40). The last two cases repeat the arithmetic with the parent's pivot in a corner, which moves
// the anchors but not the child's size.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest,
                         ::testing::Values(LayoutCase{"Centred",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {100, 100},
                                                      {10, 20},
                                                      {10, 20},
                                                      {-50, -50, 100, 100}},
                                           LayoutCase{"BottomLeft",
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {40, 30},
                                                      {5, 5},
                                                      {-95, -45},
                                                      {0, 0, 40, 30}},
                                           LayoutCase{"TopRight",
                                                      {0.5f, 0.5f},
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {64, 64},
                                                      {-20, -30},
                                                      {80, 20},
                                                      {-64, -64, 64, 64}},
                                           LayoutCase{"StretchedInset",
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {-20, -10},
                                                      {0, 0},
                                                      {0, 0},
                                                      {-90, -45, 180, 90}},
                                           LayoutCase{"TopBar",
                                                      {0.5f, 0.5f},
                                                      {0, 1},
                                                      {1, 1},
                                                      {0.5f, 1},
                                                      {0, 40},
                                                      {0, -10},
                                                      {0, 40},
                                                      {-100, -40, 200, 40}},
                                           LayoutCase{"QuarterAnchor",
                                                      {0.5f, 0.5f},
                                                      {0.25f, 0.75f},
                                                      {0.25f, 0.75f},
                                                      {0, 1},
                                                      {10, 10},
                                                      {3, 4},
                                                      {-47, 29},
                                                      {0, -10, 10, 10}},
                                           LayoutCase{"ParentPivotAtCorner",
                                                      {0, 0},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {100, 100},
                                                      {0, 0},
                                                      {100, 50},
                                                      {-50, -50, 100, 100}},
                                           LayoutCase{"StretchedUnderCornerPivot",
                                                      {1, 1},
                                                      {0, 0},
                                                      {1, 0},
                                                      {0, 0},
                                                      {0, 20},
                                                      {0, 5},
                                                      {-200, -95},
                                                      {0, 0, 200, 20}}),
                         [](const auto& p) { return p.param.name; });

// A panel of 400 x 300 with a 50 x 50 child held 10 units inside its upper-right corner. The
// panel's pivot is left at its default, and the expected positions take that to be the centre: the
// corner is at (200, 150), so the child's pivot sits at (190, 140). As in the other fixture, the
// engine is declared before everything that refers into its scene.
class RectTransformTest : public ::testing::Test {
  protected:
    RectTransformTest() {
        panel.setSizeDelta({400, 300});
        childObj.node().setParent(&panelObj.node(), false);
        child.setAnchors({1, 1}, {1, 1});
        child.setPivot({1, 1});
        child.setSizeDelta({50, 50});
        child.setAnchoredPosition({-10, -10});
    }
    Engine e;
    SceneObject& panelObj = e.scene().createObject("panel");
    RectTransform& panel = panelObj.addComponent<RectTransform>();
    SceneObject& childObj = e.scene().createObject("corner");
    RectTransform& child = childObj.addComponent<RectTransform>();
};

TEST_F(RectTransformTest, AParentThatChangesSizeCarriesItsChildrenAlong) {
    EXPECT_THAT(Vec2(childObj.node().localPosition()), VecNear(Vec2(190, 140), 1e-4f));
    // The extra 200 units are split between both sides of the centred pivot. The right edge moves
    // from 200 to 300 and the child from 190 to 290, while its anchored position stays as it was.
    panel.setSizeDelta({600, 300});
    EXPECT_THAT(Vec2(childObj.node().localPosition()), VecNear(Vec2(290, 140), 1e-4f));
    EXPECT_THAT(child.anchoredPosition(), VecNear(Vec2(-10, -10), 1e-4f));
    // Grandchildren too, through a stretched middle layer.
    SceneObject& g = e.scene().createObject("dot", &childObj.node());
    RectTransform& dot = g.addComponent<RectTransform>();
    // Stretching doesn't reset the anchored position, so the child now has the panel's full size
    // but stays shifted by (-10, -10).
    child.setAnchors({0, 0}, {1, 1});  // stretch the corner over the panel
    child.setSizeDelta({0, 0});
    // Pinned to the child's lower-right corner. Relative to the panel's centre its x is 300 - 10 =
    // 290 before the next resize and 400 - 10 = 390 after it.
    dot.setAnchors({1, 0}, {1, 0});
    dot.setAnchoredPosition({0, 0});
    // Taken as a copy, since the node itself moves when the panel is resized.
    const Vec3 before = g.node().position();
    panel.setSizeDelta({800, 300});
    // The corner sits 10 units in from the right edge, which moves by half the growth.
    EXPECT_NEAR(g.node().position().x - before.x, 100.0f, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheNodeMovesTheAnchoredPosition) {
    TweenManager& tweens = TweenManager::of(e);
    tweens.localMoveY(childObj.node(), 100.0f, 0.5f);
    // One second is past the end of the half-second tween, so the node rests exactly on its
    // target. Its local y went from 140 to 100, and with the anchor at 150 the anchored y becomes
    // -50.
    tweens.advanceTweens(1.0f);
    EXPECT_THAT(child.anchoredPosition(), VecNear(Vec2(-10, -50), 1e-4f));

    // Reparented with its world position kept: measured from the new parent's anchors.
    SceneObject& other = e.scene().createObject("other");
    other.addComponent<RectTransform>().setSizeDelta({100, 100});
    other.node().setPosition({1000, 0, 0});
    const Vec3 world = childObj.node().position();
    // Passing true keeps the world position, so the anchored position must be worked out anew. The
    // new parent is centred on (1000, 0) and its upper-right anchor is (50, 50) further. With the
    // old panel at the origin the child is at (190, 100), which gives (-860, 50).
    childObj.node().setParent(&other.node(), true);
    EXPECT_THAT(childObj.node().position(), VecNear(world, 1e-3f));
    EXPECT_THAT(child.anchoredPosition(),
                VecNear(Vec2(world) - Vec2(1000, 0) - Vec2(50, 50), 1e-3f));
}

TEST_F(RectTransformTest, SetSizeAndCorners) {
    child.setAnchors({0, 0}, {0.5f, 1});
    // setSize takes the final size and solves for sizeDelta. The anchors span half the panel's
    // width and its full height, 200 x 300, so 120 x 30 needs (120 - 200, 30 - 300) = (-80, -270).
    child.setSize({120, 30});
    EXPECT_EQ(child.rect().size(), Vec2(120, 30));
    EXPECT_EQ(child.sizeDelta(), Vec2(-80, -270));

    panelObj.node().setPosition({500, 500, 0});
    // Scale enlarges the world corners but not the rectangle's own size. The 400 x 300 panel
    // covers 800 x 600 units around (500, 500), that is from (100, 200) to (900, 800).
    panelObj.node().setLocalScale({2, 2, 1});
    const auto corners = panel.worldCorners();
    EXPECT_THAT(corners[0], VecNear(Vec3(100, 200, 0), 1e-3f));  // lower-left
    EXPECT_THAT(corners[2], VecNear(Vec3(900, 800, 0), 1e-3f));  // upper-right
    // The points lie one unit inside or outside an edge, so a hit test that ignored the scale
    // would fail here. Screen points are compared directly with world units.
    EXPECT_TRUE(panel.containsScreenPoint({101, 201}));
    EXPECT_TRUE(panel.containsScreenPoint({899, 799}));
    EXPECT_FALSE(panel.containsScreenPoint({99, 500}));
    EXPECT_FALSE(panel.containsScreenPoint({500, 801}));
}

}  // namespace
}  // namespace engine::testing
