/*
 * Turns a UTF-8 string and a font into positioned glyph quads, and answers how large the block of
 * text is or which font size makes it fit. Measuring, fitting and layout share one walk over the
 * glyphs, which hands out pen positions and line widths. Layout settles the size first, then
 * records glyphs and widths, and only then aligns the lines and bakes bitmaps, because alignment
 * needs finished widths. The font is the shared state: the returned quads sample its atlas, so
 * that atlas must stay alive while the layout is in use.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/font_utf8.h"

namespace engine {

namespace {

/// C0 and C1 controls: they move no pen and draw nothing ("\n" is handled before).
bool drawsNothing(char32_t codepoint) {
    // The second range joins 0x7F to the C1 block; 0xA0, the no-break space, is already outside it
    // and advances the pen like a glyph.
    return codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0);
}

/// Walks the glyphs of `text` at `size`: onGlyph(line, glyph, penX) for each one that takes
/// part, onLineEnd(line, width) at the end of each line. Measuring and laying out both go
/// through here, so they always agree. Returns the number of lines (0 for an empty string).
template <class OnGlyph, class OnLineEnd>
int walkLines(Font& font, std::string_view text, int size, OnGlyph&& onGlyph,
              OnLineEnd&& onLineEnd) {
    if (text.empty())
        return 0;
    int line = 0;
    float pen = 0.0f;
    // -1 means there is no glyph to kern against, as at the start of a line.
    int previous = -1;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t codepoint = decodeUtf8At(text, pos);
        if (codepoint == U'\n') {
            onLineEnd(line, pen);
            ++line;
            pen = 0.0f;
            previous = -1;
            continue;
        }
        // Skipping before `previous` changes lets the glyphs on both sides of a control character
        // still kern with each other.
        if (drawsNothing(codepoint))
            continue;
        const int glyph = font.glyphIndex(codepoint);
        // Kerning goes in before the callback so that penX already includes it.
        if (previous >= 0)
            pen += font.kerning(previous, glyph, size);
        onGlyph(line, glyph, pen);
        pen += font.advance(glyph, size);
        previous = glyph;
    }
    onLineEnd(line, pen);
    return line + 1;
}

int lineStep(const FontLineMetrics& metrics, float lineSpacing) {
    // Rounding once here keeps baselines on whole pixels: a line height of 17 at spacing 1.5 is
    // 25.5, so 26 per line.
    return static_cast<int>(
        std::lround(static_cast<float>(metrics.lineHeight) * std::max(0.0f, lineSpacing)));
}

int blockHeight(const FontLineMetrics& metrics, int lines, float lineSpacing) {
    if (lines <= 0)
        return 0;
    return metrics.ascent + metrics.descent + (lines - 1) * lineStep(metrics, lineSpacing);
}

bool fits(Font& font, std::string_view text, Vec2 box, int size, float lineSpacing) {
    // Absorbs float error, so text exactly as wide as its box still counts as fitting.
    constexpr float kSlack = 1e-3f;
    const Vec2 need = measureText(font, text, size, lineSpacing);
    return need.x <= box.x + kSlack && need.y <= box.y + kSlack;
}

struct PlacedGlyph {
    int line;
    int glyph;
    float pen;
};

}  // namespace

Vec2 measureText(Font& font, std::string_view text, int size, float lineSpacing) {
    size = Font::clampPixelSize(size);
    float width = 0.0f;
    const int lines = walkLines(
        font, text, size, [](int, int, float) {},
        [&](int, float lineWidth) { width = std::max(width, lineWidth); });
    return {width, static_cast<float>(blockHeight(font.lineMetrics(size), lines, lineSpacing))};
}

int fitFontSize(Font& font, std::string_view text, Vec2 box, int size, int minSize,
                float lineSpacing) {
    size = Font::clampPixelSize(size);
    // A minimum above `size` is lowered to it, so fitting can never enlarge the text.
    minSize = std::min(Font::clampPixelSize(minSize), size);
    if (fits(font, text, box, size, lineSpacing))
        return size;
    // Text grows with its size (give or take a rounded pixel), so halving finds the edge.
    int lo = minSize;
    // `size` itself has just failed. If it equals minSize, the range is empty and minSize is
    // returned though it does not fit.
    int hi = size - 1;
    while (lo < hi) {
        // Rounds up so the range always shrinks: with lo 10 and hi 11, rounding down would give 10
        // and `lo = mid` would loop forever.
        const int mid = (lo + hi + 1) / 2;
        if (fits(font, text, box, mid, lineSpacing))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

TextLayout layoutText(Font& font, std::string_view text, const Rect& box,
                      const TextLayoutSettings& settings) {
    TextLayout out;
    out.atlas = &font.atlas();
    int size = Font::clampPixelSize(settings.fontSize);
    if (settings.bestFit)
        size =
            fitFontSize(font, text, box.size(), size, settings.minFontSize, settings.lineSpacing);
    out.fontSize = size;

    // Glyphs wait here because a line's shift depends on its width, known only once the line has
    // ended.
    std::vector<PlacedGlyph> placed;
    std::vector<float> widths;
    const int lines = walkLines(
        font, text, size,
        [&](int line, int glyph, float pen) {
            placed.push_back({line, glyph, pen});
        },
        [&](int, float width) { widths.push_back(width); });

    const FontLineMetrics metrics = font.lineMetrics(size);
    const int step = lineStep(metrics, settings.lineSpacing);
    const int height = blockHeight(metrics, lines, settings.lineSpacing);
    // Relies on TextAnchor's numbering, three per row: LowerCenter is 7, so column 1 and row 2.
    const int column = static_cast<int>(settings.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(settings.alignment) / 3;     // upper, middle, lower

    // Whole pixels from the box's corner from here on.
    int blockTop = height;
    // With y up, a box 100 high and a block of 40 put the top at 100, 70 or 40 for upper, middle
    // and lower.
    if (row == 0)
        blockTop = static_cast<int>(std::lround(box.height));
    else if (row == 1)
        blockTop = static_cast<int>(std::lround((box.height + static_cast<float>(height)) * 0.5f));
    std::vector<int> lineX(widths.size());
    std::size_t widest = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // A line wider than the box gets a negative start: 130 in 100 begins at -15 centred and at
        // -30 right-aligned.
        if (column == 1)
            lineX[i] = static_cast<int>(std::lround((box.width - widths[i]) * 0.5f));
        else if (column == 2)
            lineX[i] = static_cast<int>(std::lround(box.width - widths[i]));
        else
            lineX[i] = 0;
        if (widths[i] > widths[widest])
            widest = i;
    }
    if (lines > 0)
        out.bounds = {box.x + static_cast<float>(lineX[widest]),
                      box.y + static_cast<float>(blockTop - height), widths[widest],
                      static_cast<float>(height)};
    else
        out.bounds = {box.x, box.y + static_cast<float>(blockTop), 0.0f, 0.0f};

    out.quads.reserve(placed.size());
    for (const PlacedGlyph& p : placed) {
        // Glyphs without a bitmap need no quad; their advance is already in the pens of those
        // after them.
        const BakedGlyph* baked = font.bake(p.glyph, size);
        if (!baked || !baked->hasBitmap())
            continue;
        const int baseline = blockTop - metrics.ascent - p.line * step;
        const int x = lineX[static_cast<std::size_t>(p.line)] +
                      static_cast<int>(std::lround(p.pen)) + baked->left;
        const int y = baseline + baked->bottom;
        out.quads.push_back({{box.x + static_cast<float>(x), box.y + static_cast<float>(y),
                              static_cast<float>(baked->width), static_cast<float>(baked->height)},
                             font.uvRect(*baked)});
    }
    return out;
}

}  // namespace engine
