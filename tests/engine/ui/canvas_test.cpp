/*
 * Checks how a canvas turns the screen size into a scale and how rectangles under it land in
 * pixels. A table of screen sizes, reference resolutions and match values is run through one
 * parameterised test, which compares the scale factor, the canvas corners and an anchored child. A
 * separate test resizes the screen afterwards and follows the change through two levels of
 * children.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

// One screen setup and the scale it should give. Without a reference the scale is 1, so a unit is
// a pixel. A match of 0 takes the width ratio and 1 the height ratio.
struct ScaleCase {
    std::string name;
    int width, height;
    std::optional<Vec2> reference;
    float match;
    float scale;
};

// Found by the test framework through the type's namespace, so a failing case is shown by its
// name.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleTest, FillsTheScreenAtItsScale) {
    const ScaleCase& c = GetParam();
    Engine e;
    e.setScreenSize(c.width, c.height);
    SceneObject& root = e.scene().createObject("Canvas");
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.setReferenceResolution(c.reference);
    canvas.setMatchWidthOrHeight(c.match);
    // No frame has run yet, so the scale must already follow from the screen size and the two
    // setters. For LandscapeHalfway the ratios are 1920 / 1080 and 1080 / 1920; their product is
    // 1, and so is its square root.
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);

    // The canvas covers the screen exactly, in pixels from the bottom-left corner...
    const auto corners = canvas.rectTransform().worldCorners();
    EXPECT_THAT(corners[0], VecNear(Vec3(0, 0, 0), 1e-3f));
    // Corner 2 lies diagonally opposite corner 0, so these two fix the whole rectangle.
    EXPECT_THAT(corners[2], VecNear(Vec3(c.width, c.height, 0), 1e-2f));

    // ...and a badge anchored 20 x 30 units in from the top-right corner lands that many
    // units, scaled, from the screen's corner.
    SceneObject& badge = e.scene().createObject("badge", &root.node());
    RectTransform& rt = badge.addComponent<RectTransform>();
    rt.setAnchors({1, 1}, {1, 1});
    // With the pivot in the badge's own top-right corner, the node's position is that corner,
    // whatever the badge's size. In HalfWindow it lands at (540 - 20 * 0.5, 960 - 30 * 0.5) =
    // (530, 945).
    rt.setPivot({1, 1});
    rt.setAnchoredPosition({-20, -30});
    EXPECT_THAT(Vec2(badge.node().position()),
                VecNear(Vec2(c.width - 20 * c.scale, c.height - 30 * c.scale), 1e-2f));
}

const Vec2 kPortrait(1080, 1920);

// The last argument names each test after its case, so names must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaleTest,
    ::testing::Values(ScaleCase{"Pixels", 1080, 1920, std::nullopt, 0, 1},
                      ScaleCase{"PixelsSmallWindow", 540, 960, std::nullopt, 0, 1},
                      ScaleCase{"Reference", 1080, 1920, kPortrait, 0, 1},
                      ScaleCase{"HalfWindow", 540, 960, kPortrait, 0, 0.5f},
                      ScaleCase{"HalfWindowMatchHeight", 540, 960, kPortrait, 1, 0.5f},
                      ScaleCase{"WiderPhoneMatchWidth", 1440, 2560, kPortrait, 0, 1440.0f / 1080},
                      ScaleCase{"LandscapeMatchWidth", 1920, 1080, kPortrait, 0, 1920.0f / 1080},
                      ScaleCase{"LandscapeMatchHeight", 1920, 1080, kPortrait, 1, 1080.0f / 1920},
                      // Halfway in log space: the geometric mean of the two ratios.
                      ScaleCase{"LandscapeHalfway", 1920, 1080, kPortrait, 0.5f, 1}),
    [](const auto& p) { return p.param.name; });

TEST(CanvasTest, FollowsTheScreenWhenItChanges) {
    Engine e;
    SceneObject& root = e.scene().createObject("Canvas");
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.setReferenceResolution(kPortrait);
    SceneObject& panel = e.scene().createObject("panel", &root.node());
    RectTransform& rt = panel.addComponent<RectTransform>();
    // Anchored to all four corners with no extra size, the panel takes on exactly the size of the
    // canvas.
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    SceneObject& corner = e.scene().createObject("corner", &panel.node());
    RectTransform& c = corner.addComponent<RectTransform>();
    c.setAnchors({1, 1}, {1, 1});
    c.setAnchoredPosition({-100, -100});

    e.setScreenSize(540, 960);
    e.tick(1.0f / 60.0f);  // the canvas looks at the screen in lateUpdate
    EXPECT_NEAR(canvas.scaleFactor(), 0.5f, 1e-6f);
    EXPECT_EQ(rt.rect().size(), kPortrait) << "the layout stays in reference units";
    // In reference units the point is (1080 - 100, 1920 - 100) = (980, 1820), and half of that is
    // (490, 910).
    EXPECT_THAT(Vec2(corner.node().position()), VecNear(Vec2(490, 910), 1e-3f));
    EXPECT_THAT(c.anchoredPosition(), VecNear(Vec2(-100, -100), 1e-4f));
    // The search goes up through the parents, as the corner sits two levels below the canvas. An
    // object with no canvas above it gives null.
    EXPECT_EQ(Canvas::find(corner), &canvas);
    EXPECT_EQ(Canvas::find(e.scene().createObject("loose")), nullptr);
}

}  // namespace
}  // namespace engine::testing
