#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/font.h"
#include "engine/ui/font_utf8.h"
#include "game/flow/goods.h"

// content/Fonts holds DejaVu cut down to the characters the game shows, written by
// tools/fonts/subset_fonts.py (a ctest keeps the files equal to what it writes). These tests
// check the cut from the game's side: every text has its glyphs, and they draw as before.

namespace {

namespace fs = std::filesystem;
using engine::Font;

constexpr std::array<std::string_view, 2> kFaces = {"DejaVuSans", "DejaVuSans-Bold"};
const fs::path kSourceFonts = "/usr/share/fonts/truetype/dejavu";

fs::path contentDir() {
    return fs::path(HR_SOURCE_DIR) / "content";
}

std::unique_ptr<Font> shipped(std::string_view face) {
    return Font::load(contentDir() / "Fonts" / (std::string(face) + ".ttf"));
}

struct ShownText {
    std::string where;
    std::string text;
};

void collectStrings(const nlohmann::json& value, const std::string& where,
                    std::vector<ShownText>& out) {
    if (value.is_string())
        out.push_back({where, value.get<std::string>()});
    if (value.is_structured())  // a number or string would iterate over itself
        for (const auto& item : value)
            collectStrings(item, where, out);
}

/// Every string of every content file (texts, and names that might become texts) and every
/// goods name, read the way the game reads them.
std::vector<ShownText> shownTexts() {
    std::vector<ShownText> texts;
    for (const auto& entry : fs::recursive_directory_iterator(contentDir())) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false,
                                                         /*ignore_comments=*/true);
        EXPECT_FALSE(doc.is_discarded()) << entry.path() << " is not JSON";
        collectStrings(doc, fs::relative(entry.path(), contentDir()).string(), texts);
    }
    for (const game::Table::Goods& goods :
         game::Table::Goods::LoadBytes(contentDir() / "assets" / "Goods.bytes"))
        if (goods.name)
            texts.push_back({"goods " + std::to_string(goods.id), *goods.name});
    return texts;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

TEST(ShippedFontsTest, EveryContentTextAndGoodsNameHasItsGlyphs) {
    const std::vector<ShownText> texts = shownTexts();
    ASSERT_FALSE(texts.empty());
    for (std::string_view face : kFaces) {
        const std::unique_ptr<Font> font = shipped(face);
        ASSERT_NE(font, nullptr) << "content/Fonts/" << face << ".ttf";
        EXPECT_TRUE(font->hasGlyph(engine::kReplacementCharacter))
            << face << " must draw what is not UTF-8";
        for (const ShownText& t : texts) {
            for (char32_t c : engine::decodeUtf8(t.text)) {
                if (isControl(c))
                    continue;
                EXPECT_TRUE(font->hasGlyph(c))
                    << face << " has no glyph for " << codePointName(c) << " of \"" << t.text
                    << "\" (" << t.where << "): run tools/fonts/subset_fonts.py";
            }
        }
    }
}

/// The bitmap of `glyph` at `size` as the atlas holds it, with its placement.
struct Bitmap {
    engine::BakedGlyph placed;
    std::vector<std::uint8_t> coverage;
};

Bitmap bakeBitmap(Font& font, int glyph, int size) {
    const engine::BakedGlyph* baked = font.bake(glyph, size);
    if (!baked) {  // the atlas is full until the next frame
        font.beginFrame();
        baked = font.bake(glyph, size);
    }
    if (!baked)
        return {};
    Bitmap bitmap{*baked, {}};
    const engine::PixelImage& atlas = font.atlas();
    for (int y = 0; y < baked->height; ++y) {
        const auto row = atlas.pixels.begin() + (baked->atlasY + y) * atlas.width + baked->atlasX;
        bitmap.coverage.insert(bitmap.coverage.end(), row, row + baked->width);
    }
    // Placement within the atlas depends on what was baked before; the glyph does not.
    bitmap.placed.atlasX = bitmap.placed.atlasY = 0;
    return bitmap;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.placed.width == b.placed.width && a.placed.height == b.placed.height &&
           a.placed.left == b.placed.left && a.placed.bottom == b.placed.bottom &&
           a.coverage == b.coverage;
}

TEST(ShippedFontsTest, DrawTheirCharactersAsTheFullFontsDo) {
    for (std::string_view face : kFaces) {
        SCOPED_TRACE(std::string(face));
        const fs::path sourceFile = kSourceFonts / (std::string(face) + ".ttf");
        if (!fs::exists(sourceFile))
            GTEST_SKIP() << sourceFile << " is not installed (Debian's fonts-dejavu-core)";
        const std::unique_ptr<Font> cut = shipped(face);
        const std::unique_ptr<Font> full = Font::load(sourceFile);
        ASSERT_NE(cut, nullptr);
        ASSERT_NE(full, nullptr);

        std::u32string kept;
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (cut->hasGlyph(c))
                kept.push_back(c);
        ASSERT_GT(kept.size(), 95u) << "printable ASCII at least";

        // The font sizes content uses, and the extremes a best-fit text can reach.
        for (int size : {1, 14, 36, 48, 64, 100, 512}) {
            const engine::FontLineMetrics a = cut->lineMetrics(size);
            const engine::FontLineMetrics b = full->lineMetrics(size);
            EXPECT_EQ(a.ascent, b.ascent) << size;
            EXPECT_EQ(a.descent, b.descent) << size;
            EXPECT_EQ(a.lineHeight, b.lineHeight) << size;
        }
        for (char32_t c : kept) {
            const int g = cut->glyphIndex(c);
            const int h = full->glyphIndex(c);
            EXPECT_EQ(cut->advance(g, 48), full->advance(h, 48)) << codePointName(c);
            for (int size : {14, 48, 100})
                EXPECT_TRUE(bakeBitmap(*cut, g, size) == bakeBitmap(*full, h, size))
                    << codePointName(c) << " at " << size;
            for (char32_t next : kept)
                EXPECT_EQ(cut->kerning(g, cut->glyphIndex(next), 48),
                          full->kerning(h, full->glyphIndex(next), 48))
                    << codePointName(c) << codePointName(next);
        }
        // A character no text holds draws the missing-glyph fallback, as it did.
        EXPECT_TRUE(bakeBitmap(*cut, cut->glyphIndex(U'\u4E00'), 48) ==
                    bakeBitmap(*full, full->glyphIndex(U'\u4E00'), 48));
    }
}

}  // namespace
