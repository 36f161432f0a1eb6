/*
 * Draws the HUD artwork again in memory and compares the committed atlas, its JSON and the
 * multiplier textures with it. The drawing is done once per suite from the default font and shared
 * read-only; where that font is not installed, the tests are skipped. Each test also opens its own
 * content library, so the committed files are looked up through the engine's loaders as well as
 * decoded directly. The JSON must match exactly, while pixels get a small allowance for rounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/content_library.h"
#include "engine/gl/png_file.h"
#include "engine/ui/register_render_ui.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/sprite_loader.h"
#include "tools/ui_sprites/hud_artwork.h"

// The committed HUD sprites are the tool's output: `ui-sprites content` writes
// content/"UI Sprite Atlas.png", its .atlas.json and content/Textures/ui_mult<N>.png.

namespace ui_sprites {
namespace {

std::filesystem::path contentDir() {
    return std::filesystem::path(HR_SOURCE_DIR) / "content";
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kRerun = "run: ui-sprites content";

class UiSpritesContentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::filesystem::exists(kDefaultFontFile))
            artwork_ = std::make_unique<HudArtwork>(drawHudArtwork(Font(kDefaultFontFile)));
    }
    static void TearDownTestSuite() { artwork_.reset(); }

    // Skipping here keeps the test body from running, and that is what makes it valid for
    // artwork() to dereference the pointer without a check.
    void SetUp() override {
        if (!artwork_)
            GTEST_SKIP() << kDefaultFontFile << " is not installed";
        // The loaders have to be registered before a test asks the library for an atlas or a
        // sprite.
        engine::addRenderAndUiLoaders(library);
    }

    static const HudArtwork& artwork() { return *artwork_; }

    engine::ContentLibrary library{contentDir()};

  private:
    static inline std::unique_ptr<HudArtwork> artwork_;
};

// Pixels are four bytes each with alpha last: in a picture 10 wide, pixel (2, 1) has its alpha at
// (10 + 2) * 4 + 3 = 51. There is no bounds check, so x and y must lie inside the picture.
std::uint8_t alphaAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
}

/// How many pixels of two top-row-first pictures differ by more than a rounding step in any
/// channel; colours under nearly transparent pixels do not show and are not compared.
int differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int count = 0;
    // Only the length both buffers share is compared, so a difference in size does not show in the
    // count and has to be checked separately.
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        // Being visible in either picture is enough, so a pixel that was drawn in one and is
        // missing from the other still counts. Alpha itself is compared in every case.
        const bool visible = a[i + 3] > 8 || b[i + 3] > 8;
        for (std::size_t c = 0; c < 4; ++c) {
            if ((c == 3 || visible) && std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
                ++count;
                // Leaves the channel loop at the first difference, so a pixel counts once however
                // many of its channels differ.
                break;
            }
        }
    }
    return count;
}

/// A picture read by the engine (bottom row first) turned top row first.
std::vector<std::uint8_t> topRowFirst(const engine::RgbaImage& image) {
    std::vector<std::uint8_t> rows(image.pixels.size());
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * stride));
    return rows;
}

TEST_F(UiSpritesContentTest, TheAtlasHoldsEverySpriteTheHudUses) {
    const char* const names[] = {"ui_three",  "ui_two",    "ui_one",    "ui_go",  "one",
                                 "ui_gold",   "ui_dollar", "ui_finger", "ui_nav", "ui_panel",
                                 "ui_button", "ui_bar",    "ui_gear"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A sprite inside an atlas is addressed as the atlas name, a `#` and the sprite name.
        EXPECT_NE(engine::findSprite(library, std::string(kAtlasName) + "#" + name), nullptr);
    }
}

TEST_F(UiSpritesContentTest, SpritesAreDrawnInsideTheirRectanglesAndNowhereElse) {
    const AtlasLayout& layout = artwork().layout;
    const std::vector<std::uint8_t> rgba = artwork().atlas.toRgba8();
    std::vector<bool> claimed(static_cast<std::size_t>(layout.width) * layout.height, false);
    for (const AtlasSlot& s : layout.slots) {
        SCOPED_TRACE(s.name);
        // These four checks keep each sprite a full padding away from the atlas edges, so the
        // padded loops below cannot index outside `claimed`.
        ASSERT_GE(s.x, kAtlasPadding);
        ASSERT_GE(s.y, kAtlasPadding);
        ASSERT_LE(s.x + s.width + kAtlasPadding, layout.width);
        ASSERT_LE(s.y + s.height + kAtlasPadding, layout.height);
        // Claim the rectangle and its padding; nothing else may claim them.
        for (int y = s.y - kAtlasPadding; y < s.y + s.height + kAtlasPadding; ++y) {
            for (int x = s.x - kAtlasPadding; x < s.x + s.width + kAtlasPadding; ++x) {
                const bool inside = x >= s.x && y >= s.y && x < s.x + s.width && y < s.y + s.height;
                const std::size_t at = static_cast<std::size_t>(y) * layout.width + x;
                // Only pixels inside the rectangle are marked. Padding stays unmarked, so the
                // stray count at the end of the test requires it to be transparent.
                if (inside) {
                    ASSERT_FALSE(claimed[at]) << "overlaps another sprite at " << x << ", " << y;
                    claimed[at] = true;
                }
            }
        }
        int covered = 0;
        for (int y = s.y; y < s.y + s.height; ++y)
            for (int x = s.x; x < s.x + s.width; ++x)
                covered += alphaAt(rgba, layout.width, x, y) > 128;
        // More than a fifth of the rectangle must be over half opaque: a sprite of 100 by 50 needs
        // more than 1000 such pixels. An empty or misplaced drawing fails here.
        EXPECT_GT(covered, s.width * s.height / 5) << "too little of the sprite is drawn";
        for (const auto& [x, y] :
             {std::pair{s.x, s.y}, std::pair{s.x + s.width - 1, s.y},
              std::pair{s.x, s.y + s.height - 1}, std::pair{s.x + s.width - 1, s.y + s.height - 1}})
            EXPECT_EQ(alphaAt(rgba, layout.width, x, y), 0) << "corner " << x << ", " << y;
    }
    // Padding and the unused space stay clear, so filtering never bleeds one sprite into
    // another.
    int stray = 0;
    // Runs after every slot has been marked, because a pixel is stray only if no sprite at all
    // claims it.
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            stray += !claimed[static_cast<std::size_t>(y) * layout.width + x] &&
                     alphaAt(rgba, layout.width, x, y) != 0;
    EXPECT_EQ(stray, 0);
}

TEST_F(UiSpritesContentTest, TheCommittedAtlasIsWhatTheToolWrites) {
    EXPECT_EQ(readText(contentDir() / (std::string(kAtlasName) + ".atlas.json")),
              artwork().atlasJson)
        << kRerun;

    // The engine reads it back as laid out, measured from the picture's bottom.
    auto atlas = library.load<engine::SpriteAtlas>(kAtlasName);
    ASSERT_NE(atlas->texture(), nullptr);
    EXPECT_EQ(atlas->texture()->width(), artwork().layout.width);
    EXPECT_EQ(atlas->texture()->height(), artwork().layout.height);
    for (const AtlasSlot& s : artwork().layout.slots) {
        SCOPED_TRACE(s.name);
        auto sprite = atlas->getSprite(s.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->rect().x, s.x);
        // The layout measures y from the top and the engine from the bottom. In an atlas 256 high,
        // a slot at y 10 with height 40 has its lower edge 256 - 10 - 40 = 206 above the bottom.
        EXPECT_EQ(sprite->rect().y, artwork().layout.height - s.y - s.height);
        EXPECT_EQ(sprite->rect().width, s.width);
        EXPECT_EQ(sprite->rect().height, s.height);
    }

    std::string error;
    const auto png =
        engine::readImageFile(contentDir() / (std::string(kAtlasName) + ".png"), error);
    ASSERT_TRUE(png) << error;
    // Equal width and height are asserted first, because the pixel count below means something
    // only when both pictures have the same shape.
    ASSERT_EQ(png->width, artwork().atlas.width());
    ASSERT_EQ(png->height, artwork().atlas.height());
    // A few pixels of slack for another machine's rounding.
    EXPECT_LE(differingPixels(topRowFirst(*png), artwork().atlas.toRgba8()), 100) << kRerun;
}

TEST_F(UiSpritesContentTest, EachMultiplierHasItsCommittedTexture) {
    // Textures and multipliers are matched by index below, so equal counts are asserted before
    // kMultipliers is read.
    ASSERT_EQ(artwork().textures.size(), std::size(kMultipliers));
    for (std::size_t i = 0; i < artwork().textures.size(); ++i) {
        const SingleTexture& texture = artwork().textures[i];
        SCOPED_TRACE(texture.name);
        EXPECT_EQ(texture.name, "Textures/ui_mult" + std::to_string(kMultipliers[i]));
        const Picture& picture = texture.picture;
        const std::vector<std::uint8_t> rgba = picture.toRgba8();
        const int w = picture.width();
        const int h = picture.height();
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
            EXPECT_EQ(alphaAt(rgba, w, x, y), 0) << "corner " << x << ", " << y;
        int covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                covered += alphaAt(rgba, w, x, y) > 128;
        EXPECT_GT(covered, w * h / 5);

        // The settlement panel finds it as a whole picture.
        auto sprite = engine::findSprite(library, texture.name);
        ASSERT_NE(sprite, nullptr) << kRerun;
        // The sprite's size must equal the drawn picture's, which shows that it spans the whole
        // texture and not a part of it.
        EXPECT_EQ(sprite->size().x, w);
        EXPECT_EQ(sprite->size().y, h);
        std::string error;
        const auto png = engine::readImageFile(contentDir() / (texture.name + ".png"), error);
        ASSERT_TRUE(png) << error;
        // The decoded file is turned over first, since the drawn pixels start at the top row;
        // without that, a correct texture would be compared upside down.
        EXPECT_LE(differingPixels(topRowFirst(*png), rgba), 20) << kRerun;
    }
}

}  // namespace
}  // namespace ui_sprites
