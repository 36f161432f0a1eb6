/*
 * Builds small scenes, turns them into a UiDrawList and takes the list apart again to check
 * positions, colours, texture coordinates and batches. The helpers at the top rebuild triangles
 * from the index list and reduce them to an area, an extent or a run of colours, so that many
 * checks need not depend on vertex order. The fixture keeps one list: build() runs the pending
 * starts, refills that list and returns a reference to it, so a later build replaces what an
 * earlier one returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_draw_list_builder.h"
#include "engine/ui/ui_draw_list_builder_text.h"
#include "tests/engine/render/print_values.h"
#include "tests/engine/ui/ui_font_fixture.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace engine::testing {
namespace {

/// The triangles of a draw list taken apart again.
struct Triangle {
    // Copies of the vertices, so a Triangle outlives the next rebuild of the list it came from.
    UiVertex a, b, c;
    float area() const {
        // Half the absolute cross product of two edges, so the winding does not matter and a
        // collapsed triangle counts 0. Edges (10, 0) and (0, 10) give 100 / 2 = 50.
        const Vec2 u = b.position - a.position;
        const Vec2 v = c.position - a.position;
        return std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
};

// Takes a range of the index list, not of vertices or triangles: first 6 and count 6 give the two
// triangles at indices 6..8 and 9..11. Indices left over at the end that do not make up three are
// dropped.
std::vector<Triangle> trianglesOf(const UiDrawList& list, std::uint32_t first,
                                  std::uint32_t count) {
    std::vector<Triangle> out;
    for (std::uint32_t i = first; i + 3 <= first + count; i += 3)
        out.push_back({list.vertices[list.indices[i]], list.vertices[list.indices[i + 1]],
                       list.vertices[list.indices[i + 2]]});
    return out;
}

std::vector<Triangle> trianglesOf(const UiDrawList& list) {
    return trianglesOf(list, 0, static_cast<std::uint32_t>(list.indices.size()));
}

float areaOf(const std::vector<Triangle>& triangles) {
    float sum = 0.0f;
    for (const Triangle& t : triangles)
        sum += t.area();
    return sum;
}

/// Lower-left and upper-right of the given triangles' vertices.
std::pair<Vec2, Vec2> extentOf(const std::vector<Triangle>& triangles) {
    // Starts inside out so that the first vertex replaces both; with no triangles at all these
    // start values come back.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Triangle& t : triangles)
        for (const UiVertex* v : {&t.a, &t.b, &t.c}) {
            lo = glm::min(lo, v->position);
            hi = glm::max(hi, v->position);
        }
    return {lo, hi};
}

/// The colour of each quad-sized run of triangles (two per quad), in drawing order.
std::vector<Color> quadColours(const UiDrawList& list) {
    std::vector<Color> out;
    // Reads one vertex per six indices, which fits lists made purely of quads; other shapes would
    // throw the steps off.
    for (std::size_t i = 0; i < list.indices.size(); i += 6)
        out.push_back(list.vertices[list.indices[i]].color);
    return out;
}

class UiDrawListTest : public ::testing::Test, public UiTestScene {
  protected:
    // Sets the colour even when it is the default white, so an image made here draws a plain block
    // without a sprite. Tests of an untouched image have to add the component themselves.
    Image& image(const std::string& name, SceneObject& parent, const Rect& r,
                 const Color& colour = Color(1)) {
        Image& img = box(name, parent, r).addComponent<Image>();
        img.setColor(colour);
        return img;
    }

    /// What a frame would draw now, after its start step.
    const UiDrawList& build() {
        // Without this step a graphic that was just added would be left out, since the builder
        // skips what has not started.
        e.scene().runStarts();
        buildUiDrawList(e.scene(), testFonts(), list);
        return list;
    }

    std::shared_ptr<const Texture> sheet =
        std::make_shared<const Texture>("sheet", "sheet.png", 256, 256);
    std::shared_ptr<const Texture> other =
        std::make_shared<const Texture>("other", "other.png", 64, 64);
    UiDrawList list;
};

TEST_F(UiDrawListTest, DrawsCanvasesBySortingOrderAndTreesParentFirst) {
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1), grey(0.5f);
    SceneObject& top = canvas("top", 5);
    image("onTop", top, {0, 0, 10, 10}, white);
    Image& parent = image("parent", root, {0, 0, 100, 100}, red);
    image("child", parent.sceneObject(), {10, 10, 10, 10}, green);
    image("sibling", root, {200, 0, 10, 10}, blue);
    // A later child moved to the front of its siblings draws before them.
    Image& first = image("first", root, {300, 0, 10, 10}, grey);
    first.node().setSiblingIndex(0);

    // The root canvas comes first with its moved child, then parent, child and sibling; the canvas
    // of order 5 follows. Both canvases share one batch, as neither a new canvas nor a new colour
    // splits it.
    EXPECT_THAT(quadColours(build()), ::testing::ElementsAre(grey, red, green, blue, white));
    ASSERT_EQ(list.batches.size(), 1u) << "plain colours all go in one batch";
    EXPECT_EQ(list.batches[0].indexCount, list.indices.size());
    EXPECT_EQ(list.batches[0].texture, nullptr);
    EXPECT_EQ(list.batches[0].pixels, nullptr);

    top.getComponent<Canvas>()->setSortingOrder(-1);
    EXPECT_THAT(quadColours(build()), ::testing::ElementsAre(white, grey, red, green, blue));
}

TEST_F(UiDrawListTest, PositionsAreScreenPixelsOfTheRectangle) {
    image("a", root, {100, 200, 50, 20});
    const auto [lo, hi] = extentOf(trianglesOf(build()));
    EXPECT_THAT(lo, VecNear(Vec2(100, 200), 1e-3f));
    EXPECT_THAT(hi, VecNear(Vec2(150, 220), 1e-3f));

    // At half the screen with a reference resolution, the same layout shrinks to half.
    e.setScreenSize(540, 960);
    // 540 / 1080 and 960 / 1920 are both 0.5, so it does not matter which side sets the scale:
    // (150, 220) becomes (75, 110).
    root.getComponent<Canvas>()->setReferenceResolution(Vec2(1080, 1920));
    const auto [lo2, hi2] = extentOf(trianglesOf(build()));
    EXPECT_THAT(lo2, VecNear(Vec2(50, 100), 1e-3f));
    EXPECT_THAT(hi2, VecNear(Vec2(75, 110), 1e-3f));
}

TEST_F(UiDrawListTest, MergesOnlyConsecutiveDrawsOfTheSameTexture) {
    auto a = std::make_shared<const Sprite>("a", sheet, Rect{0, 0, 16, 16});
    auto b = std::make_shared<const Sprite>("b", sheet, Rect{16, 0, 16, 16});
    auto c = std::make_shared<const Sprite>("c", other, Rect{0, 0, 16, 16});
    image("1", root, {0, 0, 10, 10}).setSprite(a);
    image("2", root, {0, 0, 10, 10}).setSprite(b);
    image("3", root, {0, 0, 10, 10}).setSprite(c);
    image("4", root, {0, 0, 10, 10}).setSprite(a);
    image("5", root, {0, 0, 10, 10});  // plain colour
    build();
    // Images 1 and 2 share the sheet and merge into 12 indices. Image 4 uses it again but cannot
    // join them, because it would then be drawn before image 3.
    ASSERT_EQ(list.batches.size(), 4u);
    const std::shared_ptr<const Texture> expected[] = {sheet, other, sheet, nullptr};
    const std::uint32_t counts[] = {12, 6, 6, 6};
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.batches[i].texture, expected[i]) << i;
        EXPECT_EQ(list.batches[i].firstIndex, next) << i;
        EXPECT_EQ(list.batches[i].indexCount, counts[i]) << i;
        next += counts[i];
    }
    // Sprite texture coordinates come from the sprite's rectangle (v = 0 at the bottom).
    const auto tris = trianglesOf(list, 6, 6);
    Vec2 uvLo(1e9f), uvHi(-1e9f);
    for (const Triangle& t : tris)
        for (const UiVertex* v : {&t.a, &t.b, &t.c}) {
            uvLo = glm::min(uvLo, v->uv);
            uvHi = glm::max(uvHi, v->uv);
        }
    // Indices 6 to 11 are image 2, whose sprite starts at x = 16 and is 16 wide on a 256-pixel
    // sheet: u runs from 16 / 256 to 32 / 256.
    EXPECT_THAT(uvLo, VecNear(Vec2(16.0f / 256, 0), 1e-6f));
    EXPECT_THAT(uvHi, VecNear(Vec2(32.0f / 256, 16.0f / 256), 1e-6f));
}

TEST_F(UiDrawListTest, ColoursCarryCanvasGroupAlphaAndHiddenThingsAreLeftOut) {
    SceneObject& panel = box("panel", root, {0, 0, 500, 500});
    CanvasGroup& group = panel.addComponent<CanvasGroup>();
    group.setAlpha(0.5f);
    Image& img = image("img", panel, {0, 0, 10, 10}, Color(0.2f, 0.4f, 0.6f, 0.8f));
    ASSERT_EQ(build().vertices.size(), 4u);
    // The group multiplies the alpha, 0.8 * 0.5 = 0.4, and leaves the colour channels as they are.
    for (const UiVertex& v : list.vertices)
        EXPECT_THAT(v.color, VecNear(Color(0.2f, 0.4f, 0.6f, 0.4f), 1e-6f));

    // The cases share one scene, so hide(false) puts the old state back for the next one. The last
    // case destroys the rectangle and cannot be undone, so new cases belong before it.
    const struct {
        const char* name;
        std::function<void(bool)> hide;
    } cases[] = {
        {"group alpha 0", [&](bool on) { group.setAlpha(on ? 0.0f : 0.5f); }},
        {"colour alpha 0", [&](bool on) { img.setAlpha(on ? 0.0f : 0.8f); }},
        {"image disabled", [&](bool on) { img.setEnabled(!on); }},
        {"object inactive", [&](bool on) { img.sceneObject().setActive(!on); }},
        {"parent inactive", [&](bool on) { panel.setActive(!on); }},
        {"canvas disabled", [&](bool on) { root.getComponent<Canvas>()->setEnabled(!on); }},
        {"canvas inactive", [&](bool on) { root.setActive(!on); }},
        {"no rectangle",
         [&](bool on) {
             if (on)
                 e.scene().destroyImmediate(*img.sceneObject().getComponent<RectTransform>());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide(true);
        EXPECT_TRUE(build().vertices.empty());
        EXPECT_TRUE(list.batches.empty());
        c.hide(false);
    }
}

TEST_F(UiDrawListTest, FilledImagesShowTheirPart) {
    // A 100 x 100 image at (0, 0) on a sprite covering the left half of its texture.
    auto half = std::make_shared<const Sprite>("half", sheet, Rect{0, 0, 128, 256});
    // The sprite spans u from 0 to 0.5, so a point at x has u = x / 100 * 0.5. A bar filled to x =
    // 50 must end at u = 0.25: the picture is cut off, not squeezed into the smaller shape.
    Image& img = image("bar", root, {0, 0, 100, 100});
    img.setSprite(half);
    img.setType(ImageType::Filled);
    // The areas are amount times 10000, except for the nearly full circle. Radial fills turn about
    // the centre (50, 50). The eighth is the triangle between the centre, (50, 0) and (0, 0), so
    // 50 * 50 / 2 = 1250. At 0.99 the missing sliver is 50 high and 50 * tan(3.6 degrees), about
    // 3.15, wide, which leaves about 9921.
    const struct {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vec2 lo, hi;  // extent of what is drawn
    } cases[] = {
        {"horizontal from the left",
         FillMethod::Horizontal,
         0,
         true,
         0.5f,
         5000,
         {0, 0},
         {50, 100}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         1,
         true,
         0.3f,
         3000,
         {70, 0},
         {100, 100}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.25f, 2500, {0, 0}, {100, 25}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, 5000, {0, 50}, {100, 100}},
        {"radial quarter from the bottom, clockwise",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         2500,
         {0, 0},
         {50, 50}},
        {"radial quarter from the bottom, anticlockwise",
         FillMethod::Radial360,
         0,
         false,
         0.25f,
         2500,
         {50, 0},
         {100, 50}},
        {"radial quarter from the right, clockwise",
         FillMethod::Radial360,
         1,
         true,
         0.25f,
         2500,
         {50, 0},
         {100, 50}},
        {"radial quarter from the top, clockwise",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         2500,
         {50, 50},
         {100, 100}},
        {"radial quarter from the left, clockwise",
         FillMethod::Radial360,
         3,
         true,
         0.25f,
         2500,
         {0, 50},
         {50, 100}},
        {"radial eighth", FillMethod::Radial360, 0, true, 0.125f, 1250, {0, 0}, {50, 50}},
        {"radial half", FillMethod::Radial360, 2, false, 0.5f, 5000, {0, 0}, {50, 100}},
        // Short of a whole turn by 3.6 degrees: a sliver right of the bottom's middle is left.
        {"radial nearly all",
         FillMethod::Radial360,
         0,
         true,
         0.99f,
         10000 - 0.5f * 50 * 50 * std::tan(glm::radians(3.6f)),
         {0, 0},
         {100, 100}},
        {"all", FillMethod::Radial360, 0, true, 1.0f, 10000, {0, 0}, {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is reused, so each case sets all four fill settings and none carries over from
        // the case before.
        img.setFillMethod(c.method);
        img.setFillOrigin(c.origin);
        img.setFillClockwise(c.clockwise);
        img.setFillAmount(c.amount);
        const auto tris = trianglesOf(build());
        // The area alone would accept the wrong half of the image, so the extent is checked as
        // well.
        EXPECT_NEAR(areaOf(tris), c.area, 0.5f);
        const auto [lo, hi] = extentOf(tris);
        EXPECT_THAT(lo, VecNear(c.lo, 1e-3f));
        EXPECT_THAT(hi, VecNear(c.hi, 1e-3f));
        // Texture coordinates follow the position within the sprite.
        for (const Triangle& t : tris)
            for (const UiVertex* v : {&t.a, &t.b, &t.c})
                EXPECT_THAT(v->uv,
                            VecNear(Vec2(v->position.x / 100 * 0.5f, v->position.y / 100), 1e-5f));
    }
    img.setFillAmount(0.0f);
    EXPECT_TRUE(build().vertices.empty());
}

TEST_F(UiDrawListTest, SimpleSlicedAndAspectKeepingImages) {
    auto wide = std::make_shared<const Sprite>("wide", sheet, Rect{0, 0, 200, 100});
    Image& img = image("img", root, {0, 0, 100, 100});
    img.setSprite(wide);
    img.setPreserveAspect(true);
    auto [lo, hi] = extentOf(trianglesOf(build()));
    // Width 100 at 2:1 gives height 50, and the 50 left over is split into 25 below and 25 above.
    EXPECT_THAT(lo, VecNear(Vec2(0, 25), 1e-3f)) << "the sprite's 2:1 centred";
    EXPECT_THAT(hi, VecNear(Vec2(100, 75), 1e-3f));

    // Nine slices: 10-pixel corners stay 10 units whatever the rectangle's size.
    auto framed = std::make_shared<const Sprite>("framed", sheet, Rect{0, 0, 30, 30}, Vec2(0.5f),
                                                 Vec4(10, 10, 10, 10));
    img.setPreserveAspect(false);
    img.setSprite(framed);
    img.setType(ImageType::Sliced);
    // The lower-left corner is expected to stay at (0, 0) while the size changes; the corner
    // checks below count on it.
    img.rectTransform()->setSizeDelta({200, 60});
    auto tris = trianglesOf(build());
    EXPECT_EQ(tris.size(), 18u);
    EXPECT_NEAR(areaOf(tris), 200 * 60, 1e-2f);
    // A reference into tris, so it has to be used before tris is assigned again further down.
    const Triangle& corner = tris[0];  // the lower-left slice comes first
    const auto [clo, chi] = extentOf({tris[0], tris[1]});
    EXPECT_THAT(clo, VecNear(Vec2(0, 0), 1e-3f));
    EXPECT_THAT(chi, VecNear(Vec2(10, 10), 1e-3f));
    EXPECT_NEAR(std::max({corner.a.uv.x, corner.b.uv.x, corner.c.uv.x}), 10.0f / 256, 1e-6f);

    // Too small for its borders: they shrink together, and nothing sticks out.
    img.rectTransform()->setSizeDelta({10, 60});
    // The side borders want 10 + 10 = 20 units in a width of 10, so they shrink to 5 each and
    // leave no middle.
    tris = trianglesOf(build());
    std::tie(lo, hi) = extentOf(tris);
    EXPECT_THAT(hi, VecNear(Vec2(10, 60), 1e-3f));
    EXPECT_NEAR(areaOf(tris), 10 * 60, 1e-2f);

    // No border: a sliced image is drawn as a simple one.
    img.setSprite(wide);
    // The type is still Sliced here; the sprite's missing border is what brings it down to one
    // quad.
    EXPECT_EQ(trianglesOf(build()).size(), 2u);
}

TEST_F(UiDrawListTest, RotatedAndScaledNodesUseTheirWorldCorners) {
    Image& img = image("tip", root, {500, 500, 100, 40});
    img.rectTransform()->setPivot({0.5f, 0.5f});
    img.node().setLocalEulerAngles({0, 0, 30});
    img.node().setLocalScale(Vec3(1.5f));
    const auto corners = img.rectTransform()->worldCorners();
    build();
    ASSERT_EQ(list.vertices.size(), 4u);
    for (const UiVertex& v : list.vertices) {
        const bool isCorner = std::any_of(corners.begin(), corners.end(), [&](const Vec3& c) {
            return glm::length(Vec2(c) - v.position) < 1e-3f;
        });
        EXPECT_TRUE(isCorner) << v.position.x << ", " << v.position.y;
    }
    // The corner check alone would pass with all four vertices on one corner; the area rules that
    // out. Rotation leaves the area alone and the scale counts twice: 4000 * 2.25 = 9000.
    EXPECT_NEAR(areaOf(trianglesOf(list)), 100 * 40 * 1.5f * 1.5f, 0.1f);
}

TEST_F(UiDrawListTest, TextUsesGlyphsOfTheScreenSize) {
    e.setScreenSize(540, 960);
    root.getComponent<Canvas>()->setReferenceResolution(Vec2(1080, 1920));
    // The scale is 0.5, so 101 and 201 land on 50.5 and 100.5. With even numbers here the move
    // onto whole pixels would not show.
    SceneObject& label = box("label", root, {101, 201, 400, 100});
    Text& text = label.addComponent<Text>();
    text.setText("Level 12");
    text.setFontSize(40);
    text.setAlignment(TextAnchor::LowerLeft);
    text.setColor(Color(1, 1, 0, 1));
    build();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].pixels, &sans().atlas());
    EXPECT_EQ(list.batches[0].texture, nullptr);

    // The same as laying the string out at 20 pixels in the box on the screen (50.5, 100.5,
    // 200 x 50), moved onto whole pixels.
    TextLayoutSettings settings;
    settings.fontSize = 20;
    settings.alignment = TextAnchor::LowerLeft;
    const TextLayout expected = layoutText(sans(), "Level 12", {0, 0, 200, 50}, settings);
    ASSERT_EQ(list.vertices.size(), expected.quads.size() * 4);
    // Both values lie exactly between two pixels, so the builder has to round halves the same way
    // as glm::round.
    const Vec2 corner = glm::round(Vec2(50.5f, 100.5f));
    for (std::size_t i = 0; i < expected.quads.size(); ++i) {
        const auto [lo, hi] = extentOf(trianglesOf(list, static_cast<std::uint32_t>(i * 6), 6));
        EXPECT_THAT(lo, VecNear(corner + expected.quads[i].rect.min(), 1e-3f)) << i;
        EXPECT_THAT(hi, VecNear(corner + expected.quads[i].rect.max(), 1e-3f)) << i;
        EXPECT_EQ(list.vertices[i * 4].color, Color(1, 1, 0, 1));
    }

    // A node scaled up by a tween keeps the glyphs' proportion to the rectangle.
    label.node().setLocalScale(Vec3(1.37f));
    const float before = expected.bounds.width;
    const auto [lo, hi] = extentOf(trianglesOf(build()));
    // The wanted glyph size is 20 * 1.37 = 27.4 pixels, which is not a whole size, so the width
    // may be off by up to 5% of the unscaled width.
    EXPECT_NEAR(hi.x - lo.x, before * 1.37f, 0.05f * before);
}

TEST(GlyphPixelSizeTest, WholeSizesStayAndTweenedOnesFallOnALadder) {
    // Zero and negative sizes give 0, as does 0.4, which rounds down; 0.6 rounds up to 1. A whole
    // size such as 57 passes through unchanged, and 1e6 is capped at 512.
    const struct {
        float wanted;
        int size;
    } cases[] = {{0.0f, 0},   {-3.0f, 0},    {0.4f, 0},   {0.6f, 1},   {7.0f, 7},    {20.4f, 20},
                 {32.4f, 32}, {100.0f, 100}, {57.0f, 57}, {1e6f, 512}, {511.0f, 511}};
    for (const auto& c : cases)
        EXPECT_EQ(glyphPixelSize(c.wanted), c.size) << c.wanted;
    // Sizes in the middle of a tween from 33 to 512 bake only a short ladder of sizes.
    std::vector<int> sizes;
    for (float w = 33.1f; w < 512.0f; w += 0.37f)
        sizes.push_back(glyphPixelSize(w));
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    EXPECT_LE(sizes.size(), 40u) << "about 32 rungs, and the odd whole size met on the way";
    // The ladder must be short but also close enough. From 33 to 512 is a factor of about 15.5; 32
    // even steps over it are about 9% apart, so the nearest rung is within about 4.5% of the
    // wanted size.
    for (float w = 33.1f; w < 512.0f; w += 0.37f)
        EXPECT_NEAR(static_cast<float>(glyphPixelSize(w)) / w, 1.0f, 0.05f) << w;
}

TEST_F(UiDrawListTest, AnOutlineDrawsFourShiftedCopiesBehind) {
    SceneObject& tip = box("tip", root, {300, 300, 200, 60});
    CanvasGroup& group = tip.addComponent<CanvasGroup>();
    group.setAlpha(0.5f);
    Text& text = tip.addComponent<Text>();
    text.setText("+1$");
    text.setFontSize(30);
    text.setColor(Color(0, 1, 0, 0.8f));
    Outline& outline = tip.addComponent<Outline>();
    outline.setEffectColor(Color(1, 1, 1, 1));
    outline.setEffectDistance({2, 2});

    build();
    // Six indices per glyph quad, and five layers: four outline copies and the text. Three glyphs
    // give 90 indices, and 90 / 6 / 5 = 3.
    const std::size_t glyphs = list.indices.size() / 6 / 5;
    ASSERT_EQ(glyphs, 3u);
    ASSERT_EQ(list.batches.size(), 1u) << "copies and text share the glyph atlas";
    // Lower-left corner of one glyph in one layer; layers 0 to 3 are the outline copies and 4 is
    // the text. Layer 4, glyph 0 starts at index (4 * 3 + 0) * 6 = 72.
    const auto quadLo = [&](std::size_t copy, std::size_t glyph) {
        return extentOf(
                   trianglesOf(list, static_cast<std::uint32_t>((copy * glyphs + glyph) * 6), 6))
            .first;
    };
    const Vec2 shifts[] = {{2, 2}, {2, -2}, {-2, 2}, {-2, -2}};
    for (std::size_t copy = 0; copy < 4; ++copy) {
        for (std::size_t g = 0; g < glyphs; ++g)
            EXPECT_THAT(quadLo(copy, g) - quadLo(4, g), VecNear(shifts[copy], 1e-3f));
        // Outline alpha times text alpha times group alpha, 1 * 0.8 * 0.5 = 0.4; the white is the
        // outline's own.
        EXPECT_THAT(list.vertices[list.indices[copy * glyphs * 6]].color,
                    VecNear(Color(1, 1, 1, 1 * 0.8f * 0.5f), 1e-6f));
    }
    EXPECT_THAT(list.vertices[list.indices[4 * glyphs * 6]].color,
                VecNear(Color(0, 1, 0, 0.4f), 1e-6f))
        << "the text itself last, on top";

    outline.setUseGraphicAlpha(false);
    build();
    // The text's 0.8 drops out now, but the group's 0.5 still counts.
    EXPECT_THAT(list.vertices[list.indices[0]].color, VecNear(Color(1, 1, 1, 0.5f), 1e-6f));

    // On a scaled canvas the shift scales too.
    e.setScreenSize(540, 960);
    root.getComponent<Canvas>()->setReferenceResolution(Vec2(1080, 1920));
    build();
    const std::size_t glyphsHalf = list.indices.size() / 6 / 5;
    EXPECT_THAT(
        extentOf(trianglesOf(list, 0, 6)).first -
            extentOf(trianglesOf(list, static_cast<std::uint32_t>(4 * glyphsHalf * 6), 6)).first,
        VecNear(Vec2(1, 1), 1e-3f));

    outline.setEnabled(false);
    EXPECT_EQ(build().indices.size(), glyphsHalf * 6);

    // Outlines work on images too.
    outline.setEnabled(true);
    // With the text off, the image is the one graphic left on the object: one quad and four copies
    // make 30 indices.
    text.setEnabled(false);
    tip.addComponent<Image>().setColor(Color(0, 0, 1, 1));
    EXPECT_EQ(build().indices.size(), 5u * 6u);
}

TEST_F(UiDrawListTest, AGraphicIsFirstDrawnAfterItsStart) {
    // Made during a frame, after that frame's start step: it shows from the next frame on.
    image("panel", root, {0, 0, 100, 100}, Color(0, 0, 0, 0.72f));
    // Called directly, because build() would run the start step first and the image would show at
    // once.
    buildUiDrawList(e.scene(), testFonts(), list);
    EXPECT_TRUE(list.indices.empty());
    EXPECT_EQ(build().indices.size(), 6u);
}

TEST_F(UiDrawListTest, AnImageWithoutSpriteOrColourIsAnEmptySlot) {
    auto sprite = std::make_shared<const Sprite>("icon", sheet, Rect{0, 0, 16, 16});
    const Color dim(0, 0, 0, 0.72f);
    // What counts is whether setColor was called, not which colour results: white set on purpose
    // draws, while an untouched image or one with just its alpha changed does not. The image()
    // helper cannot be used here, as it sets a colour.
    const struct {
        const char* name;
        std::function<void(Image&)> setUp;
        std::size_t quads;
    } cases[] = {
        {"nothing given: waiting for its sprite", [](Image&) {}, 0},
        {"a filled slot waiting too",
         [](Image& img) {
             img.setType(ImageType::Filled);
             img.setFillAmount(0.5f);
         },
         0},
        {"faded only: still no colour", [](Image& img) { img.setAlpha(0.5f); }, 0},
        {"a colour: a plain block", [&](Image& img) { img.setColor(dim); }, 1},
        {"white on purpose", [](Image& img) { img.setColor(Color(1)); }, 1},
        {"a sprite", [&](Image& img) { img.setSprite(sprite); }, 1},
        {"a sprite taken away again",
         [&](Image& img) {
             img.setSprite(sprite);
             img.setSprite(nullptr);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = box(c.name, root, {0, 0, 100, 100});
        c.setUp(o.addComponent<Image>());
        EXPECT_EQ(build().indices.size(), c.quads * 6u);
        // Removed at once, so the next case counts the indices of its own image alone.
        e.scene().destroyImmediate(o);
    }
}

}  // namespace
}  // namespace engine::testing
