/*
 * Checks the drawing tools by numbers worked out by hand. Shapes are rasterised into coverage
 * masks whose summed area and edge pixels are compared with geometry, a single dot and a line of
 * text are drawn and measured, and a small atlas is packed and written as JSON. Each test builds
 * its own inputs, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tools/ui_sprites/atlas_layout.h"
#include "tools/ui_sprites/font.h"
#include "tools/ui_sprites/shapes.h"

namespace ui_sprites {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(UiSpritesShapesTest, RasterisedShapesCoverTheirArea) {
    // Expected areas are closed forms. The box has half sizes 20 and 10, and its corners of radius
    // 4 lose (4 - pi) * 16 in total. The lens has centres 12 apart and radius 10, so acos(6 / 10)
    // gives each half angle and the shared chord is 16 long. Growing a 20 px square by 2 gives 24
    // px with corners of radius 2. The moved circle is centred on the left border, so half of it
    // counts.
    const struct {
        const char* name;
        Shape shape;
        float area;
    } cases[] = {
        {"circle", circle({32, 32}, 20), kPi * 400},
        {"off-grid circle", circle({31.3f, 30.7f}, 12.5f), kPi * 12.5f * 12.5f},
        {"rounded box", roundedBox({32, 32}, 20, 10, 4), 40 * 20 - (4 - kPi) * 16},
        {"capsule", capsule({10, 20}, {40, 20}, 8), 30 * 16 + kPi * 64},
        {"triangle", polygon({{4, 4}, {44, 4}, {4, 44}}), 800},
        {"triangle wound the other way", polygon({{4, 4}, {4, 44}, {44, 4}}), 800},
        {"concave L", polygon({{4, 4}, {44, 4}, {44, 14}, {14, 14}, {14, 44}, {4, 44}}), 700},
        {"outline", outline(circle({32, 32}, 10), 3), kPi * (169 - 100)},
        {"ring", subtract(circle({32, 32}, 20), circle({32, 32}, 10)), kPi * 300},
        {"lens", intersect(circle({26, 32}, 10), circle({38, 32}, 10)),
         2 * 100 * std::acos(0.6f) - 12 * 8},
        {"union of two apart", unite(circle({14, 14}, 6), circle({48, 48}, 6)), 2 * kPi * 36},
        {"grown box", grow(roundedBox({32, 32}, 10, 10, 0), 2), 24 * 24 - (4 - kPi) * 4},
        {"moved off the picture", translate(circle({32, 32}, 10), {-32, 0}), kPi * 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mask mask = rasterise(c.shape, 64, 64);
        // The tolerance is relative, half a percent: the triangle of 800 may be off by 4 pixels.
        EXPECT_NEAR(mask.area(), c.area, c.area * 0.005f);
    }
}

// Pixel x covers x to x + 1. The circle's right edge is at 32 + 20.5 = 52.5, so pixel 51 is wholly
// inside, 52 is cut in the middle and 53 lies outside.
TEST(UiSpritesShapesTest, EdgesAreAntiAliased) {
    const Mask mask = rasterise(circle({32, 32}, 20.5f), 64, 64);
    EXPECT_EQ(mask.at(32, 32), 1.0f);
    EXPECT_EQ(mask.at(51, 32), 1.0f);
    EXPECT_NEAR(mask.at(52, 32), 0.5f, 0.1f);  // the edge halves this pixel
    EXPECT_EQ(mask.at(53, 32), 0.0f);
    EXPECT_EQ(mask.at(1, 1), 0.0f);
}

// Distances run between pixel centres: with radius 6, a pixel 5 away is full, one 6 away is half
// covered and one 7 away is empty.
TEST(UiSpritesTextTest, DilatingThickensByTheRadius) {
    Mask dot(41, 41);
    dot(20, 20) = 1.0f;
    const Mask thick = dilate(dot, 6.0f);
    EXPECT_EQ(thick.at(20, 20), 1.0f);
    EXPECT_EQ(thick.at(25, 20), 1.0f);
    EXPECT_EQ(thick.at(26, 20), 0.5f);  // on the disc's edge
    EXPECT_EQ(thick.at(20, 14), 0.5f);
    EXPECT_EQ(thick.at(27, 20), 0.0f);
    EXPECT_EQ(thick.at(23, 24), 1.0f);  // 5 px away, on a slant
    EXPECT_EQ(thick.at(25, 25), 0.0f);  // 7.1 px away: a disc, not a square
    EXPECT_NEAR(thick.area(), kPi * 36, kPi * 36 * 0.1f);

    // The target pixel is 1 px from the dot and well within radius 2, so the dot's own 0.4 is what
    // limits the result.
    Mask faint(9, 9);
    faint(4, 4) = 0.4f;
    EXPECT_FLOAT_EQ(dilate(faint, 2.0f).at(5, 4), 0.4f) << "an edge's coverage carries over";
}

TEST(UiSpritesTextTest, TextFillsItsBoxAndStaysInsideTheMargin) {
    const char* const fontFile = kDefaultFontFile;
    // The skip returns from the test body before the font is constructed, because constructing one
    // from an absent file throws.
    if (!std::filesystem::exists(fontFile))
        GTEST_SKIP() << fontFile << " is not installed";
    const Font font(fontFile);
    const Mask text = font.draw("GO!", 300, 100, 10.0f);
    // The bounds start inside out, so the first inked pixel sets all four. A blank mask leaves
    // them that way and fails the fill check below, since right - left is then -301.
    int left = 300, right = -1, top = 100, bottom = -1;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (text.at(x, y) <= 0.0f)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // A margin of 10 leaves columns 10 to 289 and rows 10 to 89; one more pixel is allowed on each
    // side.
    EXPECT_GE(left, 9);
    EXPECT_LE(right, 290);
    EXPECT_GE(top, 9);
    EXPECT_LE(bottom, 90);
    // Held by one side of the box, centred on the other.
    const bool fillsWidth = right - left >= 270;
    // The box inside the margin is 280 by 80, and each threshold sits 10 px below that size.
    const bool fillsHeight = bottom - top >= 70;
    EXPECT_TRUE(fillsWidth || fillsHeight)
        << left << ".." << right << " x " << top << ".." << bottom;
    EXPECT_NEAR((left + right) / 2.0, 150, 2);
    EXPECT_NEAR((top + bottom) / 2.0, 50, 2);

    EXPECT_THROW(Font("/nonexistent/font.ttf"), std::runtime_error);
}

// Padding of 2 surrounds the sprites: the tall one starts at 2, the low one at 2 + 20 + 2 = 24,
// and the next row at 2 + 40 + 2 = 44.
TEST(UiSpritesLayoutTest, PacksApartAndWritesRectanglesFromTheBottom) {
    const AtlasLayout layout = packInRows(
        {{"low", 0, 0, 30, 10}, {"tall", 0, 0, 20, 40}, {"wide", 0, 0, 60, 20}}, 64, 128, 2);
    ASSERT_EQ(layout.slots.size(), 3u);
    EXPECT_EQ(layout.slots[0].name, "low");  // the order given, not the packing order
    EXPECT_EQ(layout.slots[1].x, 2);
    EXPECT_EQ(layout.slots[1].y, 2);
    EXPECT_EQ(layout.slots[0].x, 24);  // beside the taller sprite, in its row
    EXPECT_EQ(layout.slots[0].y, 2);
    EXPECT_EQ(layout.slots[2].y, 44);  // a row of its own: too wide for the first
    // Slots count y from the top, the JSON from the bottom: 128 - 2 - 40 = 86 for the tall sprite.
    const std::string json = atlasJson(layout, "Sheet");
    EXPECT_NE(json.find("{\"name\": \"tall\", \"rect\": [2, 86, 20, 40]}"), std::string::npos)
        << json;

    // The first sprite is wider than the sheet. The next two fit singly but are too wide to share
    // a row, and stacked they need 40 + 30 plus padding, more than 64.
    EXPECT_THROW(packInRows({{"huge", 0, 0, 70, 10}}, 64, 64, 2), std::runtime_error);
    EXPECT_THROW(packInRows({{"a", 0, 0, 60, 40}, {"b", 0, 0, 60, 30}}, 64, 64, 2),
                 std::runtime_error);
}

}  // namespace
}  // namespace ui_sprites
