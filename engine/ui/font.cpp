/*
 * Turns font bytes into metrics and glyph bitmaps through stb_truetype. Callers go from code point
 * to glyph index, then to advance, kerning and bitmap at a pixel size. Advances and kerning are
 * cached in font units and scaled on each query, so one entry serves all sizes, while bitmaps are
 * cached per glyph and size. bake() rasterises into a scratch buffer, copies that into the atlas
 * and remembers the place.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "engine/ui/font_atlas.h"

// The rasteriser is compiled here, privately (static functions), so no other file of the
// program can clash with its symbols.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

/// The blank frame round each baked bitmap.
constexpr int kBitmapBorder = 1;
/// Entries the code point and kerning memos keep before starting over (they are only caches).
constexpr std::size_t kGlyphMemoLimit = 1u << 12;
constexpr std::size_t kKerningMemoLimit = 1u << 16;

// Size goes in the upper 32 bits and glyph in the lower, so no two pairs share a key: glyph 5 at
// size 14 gives 14 * 2^32 + 5.
std::uint64_t bakeKey(int glyph, int size) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) |
           static_cast<std::uint32_t>(glyph);
}

}  // namespace

struct Font::Impl {
    std::string name;
    // info keeps a pointer into these bytes, so they must not be changed or reallocated after
    // stbtt_InitFont.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascentUnits = 0;
    int descentUnits = 0;
    int lineGapUnits = 0;
    int fallbackGlyph = 0;
    std::vector<int> advanceUnits;  // per glyph index, -1 until asked
    std::unordered_map<char32_t, int> glyphOf;
    std::unordered_map<std::uint32_t, int> kerningUnits;
    // Rehashing an unordered_map does not move its elements, so the pointers bake() hands out last
    // until the map is cleared.
    std::unordered_map<std::uint64_t, BakedGlyph> baked;
    std::vector<unsigned char> scratch;
    FontAtlas atlas;

    float scale(int size) const {
        // Pixels per font unit: size 16 with 2048 units per em gives 16 / 2048 = 0.0078125.
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(clampPixelSize(size)));
    }
};

int Font::clampPixelSize(int size) {
    return std::clamp(size, kMinPixelSize, kMaxPixelSize);
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return fromBytes(file.stem().string(), std::move(bytes));
}

std::unique_ptr<Font> Font::fromBytes(std::string name, std::vector<unsigned char> bytes) {
    // stb_truetype receives a pointer without a length, so a very short buffer is refused before
    // it reads anything.
    if (bytes.size() < 12)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->name = std::move(name);
    impl->bytes = std::move(bytes);
    const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset) ||
        impl->info.numGlyphs <= 0)
        return nullptr;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascentUnits, &impl->descentUnits,
                          &impl->lineGapUnits);
    impl->advanceUnits.assign(static_cast<std::size_t>(impl->info.numGlyphs), -1);
    impl->fallbackGlyph = stbtt_FindGlyphIndex(&impl->info, 0xFFFD);
    if (impl->fallbackGlyph == 0)
        impl->fallbackGlyph = stbtt_FindGlyphIndex(&impl->info, '?');
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

const std::string& Font::name() const {
    return impl_->name;
}

FontLineMetrics Font::lineMetrics(int size) const {
    const float s = impl_->scale(size);
    FontLineMetrics m;
    // Both extents round up so that no part is cut off. With a scale of 0.01, ascent 928 gives
    // 9.28, so 10; descent -236 is negated to 2.36, so 3; without a gap the line height is 13.
    m.ascent = static_cast<int>(std::ceil(static_cast<float>(impl_->ascentUnits) * s));
    m.descent = static_cast<int>(std::ceil(static_cast<float>(-impl_->descentUnits) * s));
    // A negative gap counts as zero, so lines never come closer than ascent plus descent.
    const float gap = static_cast<float>(std::max(0, impl_->lineGapUnits)) * s;
    m.lineHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m.ascent + m.descent) + gap)));
    return m;
}

bool Font::hasGlyph(char32_t codepoint) const {
    return codepoint <= 0x10FFFF && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

int Font::glyphIndex(char32_t codepoint) {
    if (auto it = impl_->glyphOf.find(codepoint); it != impl_->glyphOf.end())
        return it->second;
    int glyph =
        codepoint <= 0x10FFFF ? stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) : 0;
    // The fallback is stored under the code point too, so a character the font lacks is not
    // searched for again while the memo lasts.
    if (glyph == 0)
        glyph = impl_->fallbackGlyph;
    if (impl_->glyphOf.size() >= kGlyphMemoLimit)
        impl_->glyphOf.clear();
    impl_->glyphOf.emplace(codepoint, glyph);
    return glyph;
}

float Font::advance(int glyph, int size) {
    if (glyph < 0 || glyph >= impl_->info.numGlyphs)
        return 0.0f;
    // A reference into the cache, so the first query fills the entry in place for every size.
    int& units = impl_->advanceUnits[static_cast<std::size_t>(glyph)];
    if (units < 0) {
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, glyph, &units, &lsb);
        // A negative advance would read as "not asked yet" and be looked up again each time.
        units = std::max(0, units);
    }
    return static_cast<float>(units) * impl_->scale(size);
}

float Font::kerning(int left, int right, int size) {
    if (left <= 0 || right <= 0 || left >= impl_->info.numGlyphs || right >= impl_->info.numGlyphs)
        return 0.0f;
    // Glyph indices in a TrueType font fit in 16 bits, so each ordered pair has its own key: left
    // 3 and right 5 give 3 * 65536 + 5 = 196613.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(left) << 16) ^ static_cast<std::uint32_t>(right);
    auto it = impl_->kerningUnits.find(key);
    if (it == impl_->kerningUnits.end()) {
        // Clearing has to come before the emplace, as it would invalidate the iterator used below.
        if (impl_->kerningUnits.size() >= kKerningMemoLimit)
            impl_->kerningUnits.clear();
        it = impl_->kerningUnits.emplace(key, stbtt_GetGlyphKernAdvance(&impl_->info, left, right))
                 .first;
    }
    return static_cast<float>(it->second) * impl_->scale(size);
}

const BakedGlyph* Font::bake(int glyph, int size) {
    // Clamped before the key is made, so sizes 512 and 600 share one bitmap.
    size = clampPixelSize(size);
    if (glyph < 0 || glyph >= impl_->info.numGlyphs)
        return nullptr;
    const std::uint64_t key = bakeKey(glyph, size);
    if (auto it = impl_->baked.find(key); it != impl_->baked.end())
        return &it->second;

    const float s = impl_->scale(size);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    BakedGlyph out;
    const int w = x1 - x0;
    const int h = y1 - y0;
    // Blank glyphs are cached as well. The caller gets an entry without a bitmap, which differs
    // from the nullptr that means "try again next frame".
    if (w <= 0 || h <= 0 || stbtt_IsGlyphEmpty(&impl_->info, glyph))
        return &impl_->baked.emplace(key, out).first->second;

    const int cellW = w + 2 * kBitmapBorder;
    const int cellH = h + 2 * kBitmapBorder;
    // A refusal for lack of room is not cached, so the glyph is tried again later. The overflow
    // flag may also stem from an earlier glyph this frame; a glyph too large for any atlas is then
    // cached as blank only on a later attempt.
    const auto place = impl_->atlas.allocate(cellW, cellH);
    if (!place) {
        if (impl_->atlas.overflowed())
            return nullptr;  // room again after the next beginFrame
        // Larger than any atlas could hold: it draws nothing, rather than growing forever.
        return &impl_->baked.emplace(key, out).first->second;
    }
    // The bitmap inside its blank border, rows top first as the rasteriser writes them.
    impl_->scratch.assign(static_cast<std::size_t>(cellW) * cellH, 0);
    // Drawing starts one row and one column inside the cell, with the cell's width as stride: a 10
    // by 12 glyph has a 12 by 14 cell and its first pixel at offset 13.
    stbtt_MakeGlyphBitmap(&impl_->info,
                          impl_->scratch.data() + cellW * kBitmapBorder + kBitmapBorder, w, h,
                          cellW, s, s, glyph);
    impl_->atlas.writeTopRowFirst(*place, cellW, cellH, impl_->scratch.data(), cellW);

    out.atlasX = place->x;
    out.atlasY = place->y;
    out.width = cellW;
    out.height = cellH;
    // Moves the box out by the border and turns y upwards. A box with y from -9 to 2 gets bottom
    // -3; its height of 11 + 2 then puts the top at 10, one pixel above the glyph.
    out.left = x0 - kBitmapBorder;
    out.bottom = -y1 - kBitmapBorder;  // the rasteriser's y runs down from the baseline
    return &impl_->baked.emplace(key, out).first->second;
}

// Depends on the atlas size at the time of the call, so the result must not be kept across
// beginFrame(): x 512 is 0.5 in an atlas 1024 wide but 0.25 once it has grown to 2048.
Rect Font::uvRect(const BakedGlyph& glyph) const {
    const PixelImage& image = impl_->atlas.image();
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    return {static_cast<float>(glyph.atlasX) / w, static_cast<float>(glyph.atlasY) / h,
            static_cast<float>(glyph.width) / w, static_cast<float>(glyph.height) / h};
}

const PixelImage& Font::atlas() const {
    return impl_->atlas.image();
}

// Growing keeps every place, so the baked entries stay right. Emptying voids them all, and
// clearing the map also ends the life of every pointer bake() returned.
void Font::beginFrame() {
    if (impl_->atlas.settle() == FontAtlas::Settled::Emptied)
        impl_->baked.clear();
}

// Entries cached as blank, such as spaces, are left out of the count.
std::size_t Font::bakedGlyphCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->baked.begin(), impl_->baked.end(),
                      [](const auto& entry) { return entry.second.hasBitmap(); }));
}

}  // namespace engine
