/*
 * Checks text layout from measuring a string, through placing its glyph quads in a box, to
 * building a mesh for text that stands in the world. Measuring and laying out are separate calls
 * that must agree, because callers size boxes with one and draw with the other. Several tests
 * therefore use the measured size as the reference for what the layout returns. The world version
 * is held to the same block size, scaled from font pixels to metres and shifted so that the chosen
 * anchor lies on the origin.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/render/text_mesh.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/world_text_layout.h"
#include "tests/engine/render/print_values.h"
#include "tests/engine/ui/ui_font_fixture.h"

namespace engine::testing {
namespace {

// Compares with the nearest integer from both sides, so a value such as 2.99999 counts as whole
// despite float error.
bool whole(float v) {
    return std::abs(v - std::round(v)) < 1e-4f;
}

/// Union of the glyph quads.
Rect inkOf(const TextLayout& layout) {
    // Starts inverted so that the first quad replaces both corners. With no quads the result is a
    // meaningless rectangle, so callers need text that draws something.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const TextGlyphQuad& q : layout.quads) {
        lo = glm::min(lo, q.rect.min());
        hi = glm::max(hi, q.rect.max());
    }
    return Rect::fromMinMax(lo, hi);
}

TEST(TextLayoutTest, MeasureAgreesWithLayout) {
    Font& font = sans();
    const std::string_view texts[] = {
        "Hello", "AV AWAY",  "two\nlines", "", "\n", "Ü€ ŝ", "x\n\nquite a wide line",
        "+150$", "a\tb\r\nc"};
    for (std::string_view text : texts) {
        for (int size : {7, 14, 40}) {
            for (float spacing : {1.0f, 1.5f}) {
                SCOPED_TRACE(::testing::Message() << '"' << text << "\" at " << size);
                const Vec2 measured = measureText(font, text, size, spacing);
                TextLayoutSettings settings;
                settings.fontSize = size;
                settings.lineSpacing = spacing;
                settings.alignment = TextAnchor::MiddleCenter;
                // The box has a negative, fractional origin and is too small for the longer texts
                // at size 40. Neither that nor the centring may change the reported size, so
                // bounds describe the text and are not clipped to the box.
                const TextLayout layout = layoutText(font, text, {3.5f, -2.0f, 50, 30}, settings);
                EXPECT_EQ(layout.fontSize, size);
                EXPECT_FLOAT_EQ(layout.bounds.width, measured.x);
                EXPECT_FLOAT_EQ(layout.bounds.height, measured.y);
            }
        }
    }
    EXPECT_EQ(measureText(font, "", 20), Vec2(0.0f));
    EXPECT_EQ(measureText(font, "a\tb", 20), measureText(font, "ab", 20))
        << "control characters take no room";
    // The carriage return is dropped like other control characters, so Windows line ends add
    // neither width nor an extra line.
    EXPECT_EQ(measureText(font, "a\r\nb", 20), measureText(font, "a\nb", 20));
    const FontLineMetrics m = font.lineMetrics(20);
    // A single line is ascent + descent high, without the font's line gap. Empty text has no line
    // at all and measures zero.
    EXPECT_FLOAT_EQ(measureText(font, "a", 20).y, static_cast<float>(m.ascent + m.descent));
    // Each further line adds one step, rounded to whole pixels before it is multiplied. With a
    // line height of 23, say, the step is 34.5, rounded to 35, so two steps make 70 and not 69.
    EXPECT_FLOAT_EQ(measureText(font, "a\nb\nc", 20, 1.5f).y,
                    static_cast<float>(m.ascent + m.descent +
                                       2 * static_cast<int>(std::lround(m.lineHeight * 1.5f))));
    EXPECT_GT(measureText(font, "Hello", 40).x, 1.9f * measureText(font, "Hello", 20).x);
}

TEST(TextLayoutTest, QuadsSitOnWholePixelsOfTheBox) {
    Font& font = sans();
    // The odd width and height make centring and right alignment come out fractional, so the
    // layout has to round them to pass.
    const Rect box{10.25f, 20.5f, 133.3f, 47.7f};
    for (int anchor = 0; anchor < 9; ++anchor) {
        TextLayoutSettings settings;
        settings.fontSize = 13;
        settings.alignment = static_cast<TextAnchor>(anchor);
        const TextLayout layout = layoutText(font, "Crisp text\nAVAVA", box, settings);
        // Without quads the loop below would check nothing and still succeed.
        ASSERT_FALSE(layout.quads.empty());
        for (const TextGlyphQuad& q : layout.quads) {
            // Whole relative to the box and not in absolute terms: with box.x at 10.25, a quad at
            // 11.25 is right.
            EXPECT_TRUE(whole(q.rect.x - box.x) && whole(q.rect.y - box.y)) << q.rect.x;
            EXPECT_TRUE(whole(q.rect.width) && whole(q.rect.height));
            // One atlas pixel per layout pixel.
            EXPECT_NEAR(q.uv.width * static_cast<float>(layout.atlas->width), q.rect.width, 1e-3f);
        }
    }
}

TEST(TextLayoutTest, AlignsTheBlockInTheBox) {
    Font& font = sans();
    const Rect box{10, 20, 300, 200};
    const std::string_view text = "Short\nA longer line";
    const Vec2 size = measureText(font, text, 24);
    // Expected lower-left corner of the block, per anchor: columns left / centre / right, rows
    // upper / middle / lower.
    const float xs[3] = {box.x, box.x + (box.width - size.x) / 2, box.x + box.width - size.x};
    // y grows upwards, so the upper row has the largest y and the lower row starts at box.y
    // itself.
    const float ys[3] = {box.y + box.height - size.y, box.y + (box.height - size.y) / 2, box.y};
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(anchor);
        TextLayoutSettings settings;
        settings.fontSize = 24;
        // The casts and the index arithmetic below rely on the enum running row by row from the
        // upper left. Value 5, for instance, is column 5 % 3 = 2, right, and row 5 / 3 = 1,
        // middle.
        settings.alignment = static_cast<TextAnchor>(anchor);
        const TextLayout layout = layoutText(font, text, box, settings);
        // Half a pixel of slack, because the block is moved to whole pixels of the box.
        EXPECT_NEAR(layout.bounds.x, xs[anchor % 3], 0.5f);
        EXPECT_NEAR(layout.bounds.y, ys[anchor / 3], 0.5f);
        // Ink stays within the block, give or take the glyphs' bearings and blank borders.
        const Rect ink = inkOf(layout);
        EXPECT_GE(ink.x, layout.bounds.x - 3);
        EXPECT_LE(ink.x + ink.width, layout.bounds.x + layout.bounds.width + 3);
        EXPECT_GE(ink.y, layout.bounds.y - 2);
        EXPECT_LE(ink.y + ink.height, layout.bounds.y + layout.bounds.height + 2);
    }

    // Each line is aligned on its own: right-aligned lines end together.
    TextLayoutSettings right;
    right.fontSize = 24;
    // An upper anchor is needed for this comparison. With a lower one the second line would push
    // the first up, and the two layouts would differ in y.
    right.alignment = TextAnchor::UpperRight;
    const TextLayout a = layoutText(font, "i\nlonger", box, right);
    const TextLayout b = layoutText(font, "i", box, right);
    ASSERT_EQ(b.quads.size(), 1u);
    // Quads come in text order, so the front one is the "i" in both layouts.
    EXPECT_EQ(a.quads.front().rect, b.quads.front().rect) << "the short line alone lands the same";
}

TEST(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    Font& font = sans();
    const std::string_view text = "A rather long label\nin two lines";
    const Rect box{0, 0, 120, 40};
    TextLayoutSettings settings;
    settings.fontSize = 60;
    settings.alignment = TextAnchor::MiddleCenter;

    // The control run: it shows that the text is too wide at 60, so the smaller size further down
    // can only come from bestFit.
    const TextLayout overflowing = layoutText(font, text, box, settings);
    EXPECT_EQ(overflowing.fontSize, 60) << "without bestFit the text just overflows";
    EXPECT_GT(overflowing.bounds.width, box.width);

    settings.bestFit = true;
    settings.minFontSize = 4;
    const TextLayout fitted = layoutText(font, text, box, settings);
    EXPECT_LT(fitted.fontSize, 60);
    EXPECT_GE(fitted.fontSize, 4);
    EXPECT_LE(fitted.bounds.width, box.width);
    EXPECT_LE(fitted.bounds.height, box.height);
    // Fitting alone would also be true of a needlessly small size. That one size more already
    // overflows proves that the search stopped at the right place.
    const Vec2 bigger = measureText(font, text, fitted.fontSize + 1);
    EXPECT_TRUE(bigger.x > box.width || bigger.y > box.height) << "the largest size that fits";

    // The minimum wins over the box: 30 is used although the text doesn't fit at that size.
    settings.minFontSize = 30;
    EXPECT_EQ(layoutText(font, text, box, settings).fontSize, 30) << "never below the minimum";
    // The requested size is the upper limit, so "ok" stays at 60 even in a box with plenty of
    // room.
    EXPECT_EQ(fitFontSize(font, "ok", {500, 500}, 60, 4), 60) << "bestFit never grows text";
    // Nothing fits into an empty box, and the result is then the minimum rather than zero.
    EXPECT_EQ(fitFontSize(font, "ok", {0, 0}, 60, 4), 4);
}

TEST(TextLayoutTest, MalformedBytesDrawTheReplacementGlyph) {
    Font& font = sans();
    TextLayoutSettings settings;
    settings.fontSize = 20;
    const TextLayout bad = layoutText(font, "\xFF", {0, 0, 100, 100}, settings);
    // These three bytes are U+FFFD in UTF-8, so the malformed byte must look exactly as if the
    // text had contained the replacement character.
    const TextLayout replacement = layoutText(font, "\xEF\xBF\xBD", {0, 0, 100, 100}, settings);
    ASSERT_EQ(bad.quads.size(), 1u);
    ASSERT_EQ(replacement.quads.size(), 1u);
    EXPECT_EQ(bad.quads[0].rect, replacement.quads[0].rect);
    EXPECT_EQ(bad.quads[0].uv, replacement.quads[0].uv);
    // Spaces and line breaks take up room in the layout but produce no quads, so an empty quad
    // list doesn't mean empty text.
    EXPECT_TRUE(layoutText(font, " \t\n ", {0, 0, 100, 100}, settings).quads.empty());
}

TEST(WorldTextTest, AnchorsTheBlockAtTheOriginInMetres) {
    const struct {
        TextMesh::Anchor anchor;
        Vec2 blockPoint;  // which point of the block lies on the origin (0..1 of its size)
    } cases[] = {{TextMesh::Anchor::UpperLeft, {0, 1}},
                 {TextMesh::Anchor::UpperCenter, {0.5f, 1}},
                 {TextMesh::Anchor::MiddleCenter, {0.5f, 0.5f}},
                 {TextMesh::Anchor::LowerCenter, {0.5f, 0}}};
    Font& font = sans();
    TextMesh mesh;
    mesh.text = "Mr Bid\n$42";
    mesh.fontSize = 48;
    mesh.characterSize = 0.02f;
    mesh.color = Color(1, 0.5f, 0, 1);
    // The block size in metres. The mesh names no font, so this holds only because the lookup
    // falls back to the font measured here, which the atlas comparison below confirms.
    const Vec2 block = measureText(font, mesh.text, 48) * mesh.characterSize;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        mesh.anchor = c.anchor;
        const WorldTextQuads quads = layoutWorldText(testFonts(), mesh);
        ASSERT_EQ(quads.atlas, &font.atlas());
        ASSERT_FALSE(quads.vertices.empty());
        ASSERT_EQ(quads.vertices.size() % 4, 0u);
        // Each glyph is four vertices and two triangles, so four vertices go with six indices.
        EXPECT_EQ(quads.indices.size(), quads.vertices.size() / 4 * 6);
        Vec2 lo(1e9f), hi(-1e9f);
        for (const UiVertex& v : quads.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_EQ(v.color, mesh.color);
        }
        // The ink spans about the block; the anchor point of the block is at the origin.
        const Vec2 expectedLo = -c.blockPoint * block;
        EXPECT_THAT(lo, VecNear(expectedLo, 4 * mesh.characterSize));
        // Ten font pixels of slack, 0.2 metres here, against four at the lower corner, because the
        // block reaches up to the font's ascent, which lies above the ink of the letters.
        EXPECT_THAT(hi, VecNear(expectedLo + block, 10 * mesh.characterSize));
    }

    // Each font pixel is characterSize metres.
    mesh.anchor = TextMesh::Anchor::UpperLeft;
    const WorldTextQuads small = layoutWorldText(testFonts(), mesh);
    mesh.characterSize = 0.04f;
    // characterSize scales the finished layout and not the font size. The same glyphs are used, so
    // the vertex counts match and each position simply doubles its distance from the origin.
    const WorldTextQuads large = layoutWorldText(testFonts(), mesh);
    ASSERT_EQ(small.vertices.size(), large.vertices.size());
    for (std::size_t i = 0; i < small.vertices.size(); ++i)
        EXPECT_THAT(large.vertices[i].position, VecNear(small.vertices[i].position * 2.0f, 1e-5f));

    mesh.text.clear();
    EXPECT_TRUE(layoutWorldText(testFonts(), mesh).vertices.empty());
}

}  // namespace
}  // namespace engine::testing
