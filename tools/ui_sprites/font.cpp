/*
 * Loads a TrueType font with stb_truetype and draws a line of text as a coverage mask. Drawing
 * lays the glyphs out along a pen, measures their ink, picks the scale that fits the box, then
 * lays out and measures again before adding each glyph's bitmap to the mask. Layout, measuring and
 * drawing must use the same scale and the same sub-pixel pen fraction, or the centring would not
 * match the pixels. A separate step thickens a finished mask into an outline.
 */
#include "tools/ui_sprites/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

// stb's implementation is private to this file; its own code is not held to the project's
// warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace ui_sprites {

// stb_truetype keeps a pointer into the font data instead of copying it, so `bytes` must stay
// alive and unchanged for as long as `info` is used.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

namespace {

/// Where each glyph of a line goes, in pixels at one scale.
struct GlyphPlacement {
    int codepoint = 0;
    float penX = 0.0f;
};

// Walks the text one byte at a time, recording the pen position before each glyph and then moving
// it by the advance and the kerning with the next byte. Each byte is taken as a codepoint, so
// multi-byte UTF-8 would come out as separate characters.
std::vector<GlyphPlacement> layOut(const stbtt_fontinfo& info, std::string_view text, float scale) {
    std::vector<GlyphPlacement> glyphs;
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through unsigned char keeps bytes above 127 from becoming negative codepoints.
        const int codepoint = static_cast<unsigned char>(text[i]);
        glyphs.push_back({codepoint, pen});
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < text.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                       &info, codepoint, static_cast<unsigned char>(text[i + 1]))) *
                   scale;
    }
    return glyphs;
}

/// The ink's bounds, relative to the pen's start on the baseline (y down).
struct Ink {
    // The bounds start inside out, so the first glyph's box replaces all four.
    float x0 = std::numeric_limits<float>::max();
    float y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = std::numeric_limits<float>::lowest();
};

Ink measure(const stbtt_fontinfo& info, const std::vector<GlyphPlacement>& glyphs, float scale) {
    Ink ink;
    for (const GlyphPlacement& g : glyphs) {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        // The box is asked for with only the pen's fraction as shift, and the whole pixels are
        // added afterwards. A pen at 12.25 gives a shift of 0.25 and a base of 12.
        const float fraction = g.penX - std::floor(g.penX);
        stbtt_GetCodepointBitmapBoxSubpixel(&info, g.codepoint, scale, scale, fraction, 0.0f, &x0,
                                            &y0, &x1, &y1);
        const float base = std::floor(g.penX);
        ink.x0 = std::min(ink.x0, base + static_cast<float>(x0));
        ink.x1 = std::max(ink.x1, base + static_cast<float>(x1));
        ink.y0 = std::min(ink.y0, static_cast<float>(y0));
        ink.y1 = std::max(ink.y1, static_cast<float>(y1));
    }
    return ink;
}

}  // namespace

Font::Font(const std::filesystem::path& file) : face_(std::make_unique<Face>()) {
    std::ifstream in(file, std::ios::binary);
    face_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as no bytes, so this covers both a missing and an
    // empty file.
    if (face_->bytes.empty())
        throw std::runtime_error("cannot read the font " + file.string());
    const int offset = stbtt_GetFontOffsetForIndex(face_->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face_->info, face_->bytes.data(), offset))
        throw std::runtime_error(file.string() + " is not a TrueType font");
}

// Defined here because unique_ptr needs the complete Face to delete it, and the header only
// declares that type.
Font::~Font() = default;

Mask Font::draw(std::string_view text, int width, int height, float margin) const {
    Mask mask(width, height);
    // Without glyphs the ink bounds would stay inside out and the fit below would mean nothing.
    if (text.empty())
        return mask;
    const stbtt_fontinfo& info = face_->info;
    // Measure at a trial size, then scale so the ink fills the box; glyph boxes round to whole
    // pixels, so measure once more at the final size before centring.
    const float trial = stbtt_ScaleForPixelHeight(&info, 100.0f);
    const Ink trialInk = measure(info, layOut(info, text, trial), trial);
    // The tighter direction decides. In a 240 x 300 box with margin 10, trial ink of 110 x 70
    // allows factors of 2 and 4, so 2 is used.
    const float fit =
        std::min((static_cast<float>(width) - 2.0f * margin) / (trialInk.x1 - trialInk.x0),
                 (static_cast<float>(height) - 2.0f * margin) / (trialInk.y1 - trialInk.y0));
    // The 2% taken off leaves slack for glyph boxes that round outwards to whole pixels.
    const float scale = trial * fit * 0.98f;
    const std::vector<GlyphPlacement> glyphs = layOut(info, text, scale);
    const Ink ink = measure(info, glyphs, scale);
    // Subtracting ink.x0 cancels the gap between the pen's start and the ink. For ink from 3 to
    // 203 in a width of 240, the origin is 20 - 3 = 17, and the ink starts at 20.
    const int originX = static_cast<int>(
        std::lround((static_cast<float>(width) - (ink.x1 - ink.x0)) / 2.0f - ink.x0));
    const int originY = static_cast<int>(
        std::lround((static_cast<float>(height) - (ink.y1 - ink.y0)) / 2.0f - ink.y0));

    for (const GlyphPlacement& g : glyphs) {
        const float fraction = g.penX - std::floor(g.penX);
        int glyphWidth = 0;
        int glyphHeight = 0;
        int left = 0;
        int top = 0;
        unsigned char* bitmap =
            stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, fraction, 0.0f, g.codepoint,
                                             &glyphWidth, &glyphHeight, &left, &top);
        const int x0 = originX + static_cast<int>(std::floor(g.penX)) + left;
        const int y0 = originY + top;
        for (int y = 0; y < glyphHeight; ++y) {
            for (int x = 0; x < glyphWidth; ++x) {
                const int mx = x0 + x;
                const int my = y0 + y;
                // Pixels that fall outside the box are dropped, since writing them would go past
                // the mask.
                if (mx < 0 || my < 0 || mx >= width || my >= height)
                    continue;
                const float cover = static_cast<float>(bitmap[y * glyphWidth + x]) / 255.0f;
                // Neighbouring glyphs can touch the same pixel, so coverage is added up and capped
                // at 1.
                mask(mx, my) = std::min(1.0f, mask.at(mx, my) + cover);
            }
        }
        // stb allocates a bitmap for each glyph, and the caller has to free it.
        stbtt_FreeBitmap(bitmap, nullptr);
    }
    return mask;
}

Mask dilate(const Mask& mask, float radius) {
    // The disc's offsets, each weighted by how much of its pixel lies inside the disc.
    struct Offset {
        int dx;
        int dy;
        float weight;
    };
    std::vector<Offset> disc;
    const int reach = static_cast<int>(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // The half pixel softens the rim: with radius 2, an offset at distance 1 weighs 1, one
            // at distance 2 weighs 0.5, and one at distance 3 is left out.
            const float weight = std::clamp(radius + 0.5f - distance, 0.0f, 1.0f);
            if (weight > 0.0f)
                disc.push_back({dx, dy, weight});
        }
    }
    // The result goes into a second mask, so pixels already thickened do not spread further.
    Mask thick(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            float strongest = 0.0f;
            for (const Offset& o : disc) {
                // Near the edges this reads coordinates outside the mask, so Mask::at has to
                // accept them.
                strongest = std::max(strongest, mask.at(x + o.dx, y + o.dy) * o.weight);
                // No weighted coverage can exceed 1, so the search can stop here.
                if (strongest >= 1.0f)
                    break;
            }
            thick(x, y) = strongest;
        }
    }
    return thick;
}

}  // namespace ui_sprites
