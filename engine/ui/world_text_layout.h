#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/pixel_image.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class FontLibrary;
class TextMesh;

/// A TextMesh's glyph quads, ready to draw with the node's world matrix.
struct WorldTextQuads {
    /// Local space in metres: `position` is (x right, y up) on the node's z = 0 plane, uv in the
    /// atlas, colour the TextMesh's colour. Four vertices per glyph: lower-left, lower-right,
    /// upper-right, upper-left; counter-clockwise as read from the side the text faces.
    std::vector<UiVertex> vertices;
    /// Two triangles per glyph.
    std::vector<std::uint32_t> indices;
    /// The font's glyph atlas (one channel of coverage); null when there is nothing to draw.
    const PixelImage* atlas = nullptr;
};

/// Lays out `text` with glyphs baked at its fontSize (clamped to the font's pixel-size range),
/// each font pixel characterSize metres, around the node's origin by its anchor: UpperLeft puts
/// the top-left corner of the block there, UpperCenter the middle of its top edge, MiddleCenter
/// its centre, LowerCenter the middle of its bottom edge. Lines break at "\n" and are aligned
/// left for UpperLeft, centred otherwise. Empty when the text or the font is missing.
WorldTextQuads layoutWorldText(FontLibrary& fonts, const TextMesh& text);

}  // namespace engine
