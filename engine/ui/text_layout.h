#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/pixel_image.h"
#include "engine/render/rect.h"
#include "engine/ui/text.h"

namespace engine {

class Font;

/// How a string is set in its box. Sizes are font pixels (em size).
struct TextLayoutSettings {
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Multiplies the font's line height (clamped at 0).
    float lineSpacing = 1.0f;
    /// Shrink the size until the text fits the box, but not below minFontSize.
    bool bestFit = false;
    int minFontSize = 1;
};

/// One glyph to draw: where (the layout's space, y up) and which part of the font's atlas.
struct TextGlyphQuad {
    Rect rect;
    Rect uv;
};

/// A laid out string. Lines break only at "\n" (no wrapping); what does not fit the box
/// overflows it, in every direction the alignment pushes it.
struct TextLayout {
    /// The size used (the settings' size, or smaller after bestFit).
    int fontSize = 0;
    /// The block of lines: from the pen start of the widest line to its end, from the ascent of
    /// the first line to the descent of the last. Its size is measureText's.
    Rect bounds;
    std::vector<TextGlyphQuad> quads;
    /// What the quads sample (the font's atlas).
    const PixelImage* atlas = nullptr;
};

/// Width of the longest line and height of all lines (first ascent to last descent, lines a
/// line height times lineSpacing apart), pixels; (0, 0) for an empty string.
Vec2 measureText(Font& font, std::string_view text, int size, float lineSpacing = 1.0f);

/// The largest size from `size` down to `minSize` at which the text fits `box` (or `minSize`).
int fitFontSize(Font& font, std::string_view text, Vec2 box, int size, int minSize,
                float lineSpacing = 1.0f);

/// Lays out `text` (UTF-8; malformed bytes draw U+FFFD, control characters other than "\n" draw
/// nothing) in `box`. Every quad lies a whole number of pixels from box's lower-left corner, so
/// text is crisp once that corner is put on a pixel. Bakes the glyphs it needs into the font.
TextLayout layoutText(Font& font, std::string_view text, const Rect& box,
                      const TextLayoutSettings& settings);

}  // namespace engine
