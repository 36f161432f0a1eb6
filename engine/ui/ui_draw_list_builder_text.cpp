/*
 * Builds the glyph quads of a UI text in its node's local space, with glyphs baked at a pixel size
 * chosen from how large the text shows on screen. buildTextMesh measures the node's world scale,
 * gets a whole size from glyphPixelSize, lays the text out in pixels of that size and multiplies
 * the quads by `unit` to get back to local units. The output is reset before the first check, so a
 * false return leaves no quads, shift or atlas from an earlier call.
 */
#include "engine/ui/ui_draw_list_builder_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace engine {

namespace {

/// Sizes this close to the wanted one are drawn unscaled, for crisp glyphs.
constexpr float kCrispTolerance = 0.02f;
// Tight, so that a tween passing a whole size now and then does not bake it.
constexpr float kExactSizeTolerance = 1e-3f;
constexpr float kLadderStart = 32.0f;
constexpr float kLadderStepsPerOctave = 8.0f;

}  // namespace

// A wanted 50.4 is off the whole sizes and above 32: log2 times 8 is 45.2, rounded to 45, and
// 2^(45/8) is 49.35, so 49 is baked. Exactly 50 stays 50.
int glyphPixelSize(float wanted) {
    // Negated so that NaN is refused as well.
    if (!(wanted >= 0.5f))
        return 0;
    const float nearest = std::round(wanted);
    float size = nearest;
    if (wanted > kLadderStart && std::abs(wanted - nearest) > kExactSizeTolerance)
        size = std::round(std::exp2(std::round(std::log2(wanted) * kLadderStepsPerOctave) /
                                    kLadderStepsPerOctave));
    // Capped before the cast, since converting a float too large for int is undefined.
    return Font::clampPixelSize(static_cast<int>(std::min(size, 1e6f)));
}

bool buildTextMesh(const Text& text, const RectTransform& rect, FontLibrary& fonts,
                   UiTextMesh& out) {
    out.mesh.clear();
    out.screenShift = Vec2(0.0f);
    out.atlas = nullptr;
    if (text.text().empty() || text.fontSize() <= 0)
        return false;
    Font* font = fonts.font(text.font());
    if (!font)
        return false;

    const Mat4& toScreen = rect.node().localToWorld();
    // The first two matrix columns are the local x and y axes on screen; their lengths are the
    // scales.
    const Vec2 axisX(toScreen[0]);
    const Vec2 axisY(toScreen[1]);
    const float scaleX = glm::length(axisX);
    const float scaleY = glm::length(axisY);
    if (!(scaleX > 1e-6f) || !(scaleY > 1e-6f))
        return false;

    const float wanted = static_cast<float>(text.fontSize()) * scaleY;
    const int size = glyphPixelSize(wanted);
    if (size <= 0)
        return false;
    // Wanted 20.3 bakes 20, a ratio of 1.015 that snaps to 1; 50.4 over 49 is 1.029 and stays
    // scaled.
    float screenPerPixel = wanted / static_cast<float>(size);
    if (std::abs(screenPerPixel - 1.0f) <= kCrispTolerance)
        screenPerPixel = 1.0f;
    // Local units per layout pixel; the layout works in pixels of the baked size.
    const float unit = screenPerPixel / scaleY;

    const Rect r = rect.rect();
    // With fontSize 40 and scale 0.5, size is 20 and unit 2, so a rect 300 wide is a box of 150
    // layout pixels.
    const Rect box{0.0f, 0.0f, r.width / unit, r.height / unit};
    TextLayoutSettings settings;
    settings.fontSize = size;
    settings.alignment = text.alignment();
    settings.lineSpacing = text.lineSpacing();
    settings.bestFit = text.bestFit();
    settings.minFontSize = std::max(
        1, static_cast<int>(
               std::lround(std::min(1e6f, static_cast<float>(text.bestFitMinSize()) / unit))));
    const TextLayout layout = layoutText(*font, text.text(), box, settings);
    if (layout.quads.empty())
        return false;

    for (const TextGlyphQuad& q : layout.quads)
        out.mesh.addQuad({r.x + q.rect.x * unit, r.y + q.rect.y * unit, q.rect.width * unit,
                          q.rect.height * unit},
                         q.uv);
    out.atlas = layout.atlas;

    const bool upright = axisX.x > 0.0f && axisY.y > 0.0f && std::abs(axisX.y) <= 1e-4f * scaleX &&
                         std::abs(axisY.x) <= 1e-4f * scaleY;
    // Tests the x axis too: a node stretched in one direction has scaled glyphs even when
    // screenPerPixel is 1.
    const bool unscaled = std::abs(scaleX * unit - 1.0f) <= 1e-3f && screenPerPixel == 1.0f;
    if (upright && unscaled) {
        // A corner at (10.3, 20.6) gives a shift of (-0.3, 0.4).
        const Vec2 corner(toScreen * Vec4(r.x, r.y, 0.0f, 1.0f));
        out.screenShift = glm::round(corner) - corner;
    }
    return true;
}

}  // namespace engine
