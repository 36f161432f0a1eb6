#pragma once

#include "engine/core/math.h"
#include "engine/render/pixel_image.h"
#include "engine/ui/ui_draw_list_builder_mesh.h"

namespace engine {

class FontLibrary;
class RectTransform;
class Text;

/// The pixel size to bake glyphs at for text meant to be `wanted` screen pixels per em: the
/// nearest whole size up to 32 (or any size that is whole already, as in a still layout);
/// above that the nearest of a ladder eight steps per octave, so a scale tween bakes a handful
/// of sizes rather than a new one every frame. 0 when nothing would show.
int glyphPixelSize(float wanted);

/// A text's glyph quads in its node's local space.
struct UiTextMesh {
    UiLocalMesh mesh;
    /// Added on the screen so that glyphs land on whole pixels (zero when the node is rotated or
    /// its glyphs are drawn scaled).
    Vec2 screenShift{0.0f};
    const PixelImage* atlas = nullptr;
};

/// Lays `text` out in `rect` at fontSize times the node's world scale in screen pixels (so a
/// layout made for 1080 x 1920 shown at 540 x 960 bakes half-size glyphs), then brings the
/// quads back to local space. Glyphs are drawn one atlas pixel per screen pixel, on whole
/// pixels, whenever the node is upright and the baked size is within 2 % of the wanted one;
/// otherwise they are scaled to the wanted size. False when nothing shows (empty text, no
/// font, zero scale).
bool buildTextMesh(const Text& text, const RectTransform& rect, FontLibrary& fonts,
                   UiTextMesh& out);

}  // namespace engine
