/*
 * Exercises text decoding, font lookup, glyph baking and atlas packing against real font files,
 * one layer at a time. Bytes become code points, code points become glyph indices, and a glyph
 * index with a pixel size becomes a bitmap placed in the atlas that belongs to the font. The atlas
 * carries state from one bake to the next: a request that finds no room is refused during the
 * frame, and room is made only when the next frame begins. Tests that depend on the atlas size or
 * on one-time warnings therefore build their own font or library, while the others use the shared
 * fixtures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/font_atlas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/font_utf8.h"
#include "tests/engine/ui/ui_font_fixture.h"

namespace engine::testing {
namespace {

constexpr char32_t kBad = kReplacementCharacter;

// The number of replacement characters matters as much as their presence. A sequence cut short but
// valid so far becomes one: E2 82 gives a single kBad. A byte that can't follow its lead ends the
// sequence at once, so in E0 80 AF the lead is replaced alone and 80 and AF, now stray, are
// replaced one by one, making three. Decoding then resumes at the offending byte, which keeps the
// A after a truncated sequence.
TEST(Utf8Test, DecodesAndReplacesWhatIsNotUtf8) {
    const struct {
        std::string_view name;
        // Literals are split after a hex escape when the next character is a hex digit, since
        // "\x80A" would be read as one oversized escape. The case with an embedded NUL gives its
        // length explicitly, because building a view from the bare literal would stop at the NUL.
        std::string_view bytes;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Az9", U"Az9"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"largest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"nul kept", std::string_view("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"stray continuation",
         "\x80"
         "A",
         {kBad, U'A'}},
        {"cut off at the end", "\xE2\x82", {kBad}},
        {"cut off before ascii",
         "\xE2\x82"
         "A",
         {kBad, U'A'}},
        {"cut off before a lead byte", "\xC3\xC3\xA9", {kBad, U'\u00E9'}},
        {"overlong two bytes", "\xC0\xAF", {kBad, kBad}},
        {"overlong three bytes", "\xE0\x80\xAF", {kBad, kBad, kBad}},
        {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        {"never valid",
         "\xF5\xFF"
         "b",
         {kBad, kBad, U'b'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
}

// Lookup ignores a leading directory and the .ttf ending. An unknown name still yields a font, and
// "Bold" in it selects the bold fallback. Comparing pointers shows that such aliases share one
// Font object, and so one atlas, instead of loading the file again.
TEST(FontLibraryTest, FindsFontsByNameAndFallsBack) {
    FontLibrary& fonts = testFonts();
    Font* regular = fonts.font("DejaVuSans");
    Font* bold = fonts.font("DejaVuSans-Bold");
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(regular, bold);
    EXPECT_EQ(regular->name(), "DejaVuSans");
    EXPECT_EQ(bold->name(), "DejaVuSans-Bold");

    const struct {
        std::string_view name;
        Font* expected;
    } cases[] = {
        {"Fonts/DejaVuSans", regular},
        {"DejaVuSans.ttf", regular},
        {"Arial", regular},
        {"", regular},
        {"Arial Bold", bold},
        {"Fonts/DejaVuSans-Bold", bold},
        {"../../etc/passwd", regular},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fonts.font(c.name), c.expected) << '"' << c.name << '"';

    // Bold glyphs are wider: the file really is another font.
    const int w = regular->glyphIndex(U'W');
    // Glyph indices belong to one font, so W has to be looked up separately in each before the
    // advances are compared.
    EXPECT_GT(bold->advance(bold->glyphIndex(U'W'), 40), regular->advance(w, 40));

    // Fallback ends in null when the fallback file is absent too, so callers have to be ready for
    // a null font.
    FontLibrary nowhere({std::filesystem::path(HR_BINARY_DIR) / "no-fonts-here"});
    EXPECT_EQ(nowhere.font("DejaVuSans"), nullptr);
}

// The warning lists the files in the order they were tried. For "Arial Bold" that is the exact
// name, then the bold fallback, then the regular one. "DejaVuSans" is its own fallback, so only
// one file is listed.
TEST(FontLibraryTest, SaysOnceWhichFileIsMissingAndWhatDrawsInstead) {
    const std::filesystem::path shipped =
        std::filesystem::path(HR_SOURCE_DIR) / "content" / "Fonts";
    // The cases that expect null rely on this directory holding no font files.
    const std::filesystem::path empty = std::filesystem::path(HR_BINARY_DIR) / "no-fonts-here";
    const struct {
        std::string_view name;
        std::filesystem::path dir;
        std::string expected;  // every warning the lookups print
    } cases[] = {
        {"DejaVuSans", shipped, ""},
        {"Fonts/DejaVuSans-Bold.ttf", shipped, ""},
        {"Arial", shipped,
         "hammer-run: font 'Arial': no Arial.ttf in " + shipped.string() +
             "; drawn in DejaVuSans\n"},
        {"Arial Bold", shipped,
         "hammer-run: font 'Arial Bold': no Arial Bold.ttf in " + shipped.string() +
             "; drawn in DejaVuSans-Bold\n"},
        {"DejaVuSans", empty,
         "hammer-run: font 'DejaVuSans': none of DejaVuSans.ttf in " + empty.string() +
             "; its texts are not drawn\n"},
        {"Arial Bold", empty,
         "hammer-run: font 'Arial Bold': none of Arial Bold.ttf, DejaVuSans-Bold.ttf, "
         "DejaVuSans.ttf in " +
             empty.string() + "; its texts are not drawn\n"},
    };
    for (const auto& c : cases) {
        // Declared before the library, which writes to it on later lookups, so the stream is
        // destroyed after its user. Both are new in each case, because a library that had already
        // warned would stay silent.
        std::ostringstream warnings;
        FontLibrary fonts({c.dir}, warnings);
        const Font* first = fonts.font(c.name);
        // In the cases with the empty directory both results are null, so a failed lookup has to
        // be remembered as well, or the message would appear twice.
        EXPECT_EQ(fonts.font(c.name), first) << c.name;  // asked twice, said once
        EXPECT_EQ(warnings.str(), c.expected) << c.name;
    }
}

// Glyph 0 is the "not defined" glyph in TrueType fonts, so a non-zero replacement proves that the
// font really has a drawing for U+FFFD. Since glyphIndex answers with that replacement for an
// absent character, only hasGlyph can tell a caller that the character itself is missing.
TEST(FontTest, MissingGlyphsShowTheReplacementCharacter) {
    Font& font = sans();
    const int replacement = font.glyphIndex(kBad);
    EXPECT_NE(replacement, 0);
    EXPECT_TRUE(font.hasGlyph(U'A'));
    // The last two values lie beyond U+10FFFF and are no code points at all, yet a char32_t can
    // hold them, so the lookup must cope with them like with an ordinary gap in the font.
    for (char32_t absent : {U'\U0010FFFD', U'\u4E00', char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        EXPECT_FALSE(font.hasGlyph(absent)) << static_cast<unsigned>(absent);
        EXPECT_EQ(font.glyphIndex(absent), replacement) << static_cast<unsigned>(absent);
    }
    EXPECT_NE(font.glyphIndex(U'A'), font.glyphIndex(U'B'));
}

TEST(FontTest, MetricsScaleWithTheSize) {
    Font& font = sans();
    const FontLineMetrics small = font.lineMetrics(20);
    const FontLineMetrics big = font.lineMetrics(40);
    EXPECT_GT(small.ascent, small.descent);
    // Descent is a positive distance below the baseline, not a negative coordinate, so ascent +
    // descent is the height of a line.
    EXPECT_GT(small.descent, 0);
    EXPECT_GE(small.lineHeight, small.ascent + small.descent - 1);
    // Line metrics may be rounded at each size, hence the tolerance of one pixel.
    EXPECT_NEAR(big.ascent, 2 * small.ascent, 1);
    EXPECT_NEAR(big.lineHeight, 2 * small.lineHeight, 1);

    const int a = font.glyphIndex(U'A');
    const int v = font.glyphIndex(U'V');
    // Checked far more tightly than the line metrics, since rounding each advance to whole pixels
    // could break the doubling: 13.4 at size 20 and 26.8 at size 40 would become 13 and 27.
    EXPECT_NEAR(font.advance(a, 40), 2.0f * font.advance(a, 20), 1e-3f);
    EXPECT_LT(font.kerning(a, v, 40), 0.0f) << "A and V tuck into each other";
    EXPECT_FLOAT_EQ(font.kerning(a, v, 40), 2.0f * font.kerning(a, v, 20));
}

// Sizes are limited to 1 through 512. The metrics, advances and bitmaps are asked with the raw
// size, so each entry point has to apply the limit itself rather than leave it to the caller.
TEST(FontTest, OddSizesAreClamped) {
    Font& font = sans();
    const int w = font.glyphIndex(U'W');
    const struct {
        int asked, used;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {64, 64}, {512, 512}, {513, 512}, {1000000, 512}};
    for (const auto& c : cases) {
        EXPECT_EQ(Font::clampPixelSize(c.asked), c.used) << c.asked;
        EXPECT_EQ(font.lineMetrics(c.asked).lineHeight, font.lineMetrics(c.used).lineHeight)
            << c.asked;
        EXPECT_FLOAT_EQ(font.advance(w, c.asked), font.advance(w, c.used)) << c.asked;
    }
    // The limit must be applied before the lookup of baked glyphs. Otherwise 1000000 and 512 would
    // be stored as separate entries and take two places in the atlas.
    const BakedGlyph* huge = font.bake(w, 1000000);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge, font.bake(w, 512)) << "the same bitmap, not a second one";
    EXPECT_LT(huge->height, 600);
}

TEST(FontTest, BitmapsAreStoredBottomRowFirst) {
    auto font = Font::load(HR_SOURCE_DIR "/content/Fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    const BakedGlyph* t = font->bake(font->glyphIndex(U'T'), 64);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->hasBitmap());
    const PixelImage& atlas = font->atlas();
    // One byte per pixel and no padding at the row ends, so the index arithmetic below can use the
    // atlas width as its stride.
    ASSERT_EQ(atlas.channels, 1);
    ASSERT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height);
    auto ink = [&](int row) {  // coverage summed over one row of the glyph's place
        int sum = 0;
        for (int x = 0; x < t->width; ++x)
            sum += atlas.pixels[static_cast<std::size_t>(t->atlasY + row) * atlas.width +
                                t->atlasX + x];
        return sum;
    };
    EXPECT_EQ(ink(0), 0) << "blank border";
    EXPECT_EQ(ink(t->height - 1), 0) << "blank border";
    // The bar of the T is at the top, so the upper rows (higher v) hold the most ink.
    EXPECT_GT(ink(t->height - 3), 3 * ink(3));
    // The stem stands on the baseline.
    EXPECT_EQ(t->bottom, -1) << "one pixel of border below the baseline";
    // Texture coordinates are the atlas position divided by the atlas size. The same glyph
    // therefore gets different ones once the atlas has grown, and a rectangle kept from before the
    // growth no longer points at it.
    const Rect uv = font->uvRect(*t);
    EXPECT_FLOAT_EQ(uv.y, static_cast<float>(t->atlasY) / static_cast<float>(atlas.height));
    EXPECT_FLOAT_EQ(uv.height, static_cast<float>(t->height) / static_cast<float>(atlas.height));
}

TEST(FontTest, TheAtlasGrowsBetweenFramesAndStaysBounded) {
    // A font of its own starts with an atlas that no other test has filled or enlarged, which the
    // exact doubling below depends on.
    auto font = Font::load(HR_SOURCE_DIR "/content/Fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    const PixelImage& atlas = font->atlas();
    const int first = atlas.width;
    const std::u32string glyphs = U"WM@#%&QB";
    // Bakes eight glyphs at sizes 16 apart without starting a new frame, and counts the refusals.
    // From 200 the sizes run to 504, which makes 20 sizes and 160 bitmaps.
    auto bakeFrame = [&](int fromSize) {
        int refused = 0;
        for (int size = fromSize; size <= 512; size += 16)
            for (char32_t c : glyphs)
                refused += font->bake(font->glyphIndex(c), size) == nullptr;
        return refused;
    };

    const BakedGlyph* early = font->bake(font->glyphIndex(U'e'), 30);
    ASSERT_NE(early, nullptr);
    // Copied by value, so the later comparison doesn't depend on how long the returned pointer
    // stays valid.
    const BakedGlyph kept = *early;
    std::vector<std::uint8_t> keptPixels;
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x)
            keptPixels.push_back(
                atlas.pixels[static_cast<std::size_t>(kept.atlasY + y) * atlas.width + kept.atlasX +
                             x]);

    EXPECT_GT(bakeFrame(200), 0) << "more than one atlas holds: some wait for the next frame";
    EXPECT_EQ(atlas.width, first) << "never resized during a frame";
    // The atlas variable refers to the font's live image, so the old version number has to be
    // copied out before beginFrame changes it.
    const auto version = atlas.version;
    font->beginFrame();
    EXPECT_EQ(atlas.width, 2 * first);
    EXPECT_GT(atlas.version, version);
    // Grown, not moved: what was baked is still where it was.
    const BakedGlyph* again = font->bake(font->glyphIndex(U'e'), 30);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->atlasX, kept.atlasX);
    EXPECT_EQ(again->atlasY, kept.atlasY);
    std::size_t i = 0;
    // The glyph keeps its x and y but the stride has doubled, so growing must copy row by row. A
    // flat copy of the old buffer would shear the glyph.
    for (int y = 0; y < kept.height; ++y)
        for (int x = 0; x < kept.width; ++x, ++i)
            ASSERT_EQ(atlas.pixels[static_cast<std::size_t>(kept.atlasY + y) * atlas.width +
                                   kept.atlasX + x],
                      keptPixels[i]);

    // Frame after frame of ever new sizes: the atlas keeps its largest size and starts over.
    for (int frame = 0; frame < 6; ++frame) {
        // The starting sizes 100, 103 up to 115 leave different remainders when divided by 16, so
        // no size comes back in a later frame and each bitmap asked for is new.
        bakeFrame(100 + frame * 3);
        font->beginFrame();
        EXPECT_LE(atlas.width, FontAtlas::kDefaultMaxSize);
        EXPECT_LE(atlas.height, FontAtlas::kDefaultMaxSize);
        EXPECT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height);
    }
    EXPECT_EQ(atlas.width, FontAtlas::kDefaultMaxSize);
    EXPECT_NE(font->bake(font->glyphIndex(U'x'), 20), nullptr) << "room again after starting over";
}

TEST(FontAtlasTest, HandsOutPlacesThatNeverOverlap) {
    // Starts 32 pixels wide and high and may grow to 64.
    FontAtlas atlas(32, 64);
    std::vector<Rect> places;
    int refusedAt = -1;
    // Even the smallest place, 3 x 4, covers 12 of the 1024 pixels, so at most 85 can fit and 200
    // attempts are sure to reach a refusal.
    for (int i = 0; i < 200 && refusedAt < 0; ++i) {
        const int w = 3 + i % 5;
        const int h = 4 + i % 3;
        if (auto p = atlas.allocate(w, h)) {
            const Rect r{static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(w),
                         static_cast<float>(h)};
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, 32);
            EXPECT_LE(r.y + r.height, 32);
            for (const Rect& o : places) {
                // Places may touch, hence >= and not >.
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width ||
                                   r.y >= o.y + o.height || o.y >= r.y + r.height;
                ASSERT_TRUE(apart) << i;
            }
            places.push_back(r);
        } else {
            refusedAt = i;
        }
    }
    ASSERT_GT(refusedAt, 10);
    EXPECT_TRUE(atlas.overflowed());
    EXPECT_EQ(atlas.settle(), FontAtlas::Settled::Grown);
    EXPECT_EQ(atlas.image().width, 64);
    EXPECT_TRUE(atlas.allocate(5, 5).has_value());

    // Requests that no growth could satisfy are turned down without marking an overflow. Otherwise
    // a single bad size would make the next settle enlarge or empty the atlas for nothing.
    EXPECT_FALSE(atlas.allocate(100, 4).has_value()) << "wider than the largest atlas";
    EXPECT_FALSE(atlas.allocate(0, 4).has_value());
    EXPECT_FALSE(atlas.allocate(-3, 4).has_value());
    EXPECT_FALSE(atlas.overflowed()) << "a place that could never fit is no reason to grow";
    EXPECT_EQ(atlas.settle(), FontAtlas::Settled::Unchanged);

    // The refusal that ends this loop is what marks the overflow. At most nine places of 20 x 20
    // fit into 64 x 64, so it ends soon.
    while (atlas.allocate(20, 20)) {
    }
    // At its largest size the atlas can only start over, so positions handed out earlier may now
    // be given to others.
    EXPECT_EQ(atlas.settle(), FontAtlas::Settled::Emptied);
    EXPECT_EQ(atlas.image().width, 64);
    EXPECT_TRUE(atlas.allocate(20, 20).has_value());
}

}  // namespace
}  // namespace engine::testing
