/*
 * Converts a TextMesh into an indexed triangle list in metres. The text is laid out in font pixels
 * around the origin, then each glyph quad is scaled by characterSize and written as four vertices
 * and six indices. The early returns give back an empty result with a null atlas, which is set
 * only once there are quads.
 */
#include "engine/ui/world_text_layout.h"

#include "engine/render/text_mesh.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"

namespace engine {

namespace {

TextAnchor alignmentOf(TextMesh::Anchor anchor) {
    switch (anchor) {
        case TextMesh::Anchor::UpperLeft:
            return TextAnchor::UpperLeft;
        case TextMesh::Anchor::UpperCenter:
            return TextAnchor::UpperCenter;
        case TextMesh::Anchor::MiddleCenter:
            return TextAnchor::MiddleCenter;
        case TextMesh::Anchor::LowerCenter:
            return TextAnchor::LowerCenter;
    }
    // Reached only by a value outside the listed enumerators, which is then centred.
    return TextAnchor::MiddleCenter;
}

}  // namespace

WorldTextQuads layoutWorldText(FontLibrary& fonts, const TextMesh& text) {
    WorldTextQuads out;
    if (text.text.empty())
        return out;
    Font* font = fonts.font(text.font);
    if (!font)
        return out;

    TextLayoutSettings settings;
    settings.fontSize = text.fontSize;
    settings.alignment = alignmentOf(text.anchor);
    // A box of no size at the origin: the alignment then places the block round the origin.
    const TextLayout layout = layoutText(*font, text.text, Rect{}, settings);
    if (layout.quads.empty())
        return out;

    // Scales positions only; uvs stay as the layout gave them. With characterSize 0.1, a corner at
    // (-3, 2) pixels lands at (-0.3, 0.2).
    const float metres = text.characterSize;
    out.vertices.reserve(layout.quads.size() * 4);
    out.indices.reserve(layout.quads.size() * 6);
    for (const TextGlyphQuad& q : layout.quads) {
        const Vec2 lo = q.rect.min() * metres;
        const Vec2 hi = q.rect.max() * metres;
        const Vec2 uvLo = q.uv.min();
        const Vec2 uvHi = q.uv.max();
        // Taken before the four pushes, so it is the index of this glyph's lower-left vertex. The
        // pushes must keep their order, as the indices rely on it.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.push_back({lo, uvLo, text.color});
        out.vertices.push_back({{hi.x, lo.y}, {uvHi.x, uvLo.y}, text.color});
        out.vertices.push_back({hi, uvHi, text.color});
        out.vertices.push_back({{lo.x, hi.y}, {uvLo.x, uvHi.y}, text.color});
        // Both triangles share the diagonal from lower-left to upper-right; the second glyph has
        // base 4 and gets 4, 5, 6 and 4, 6, 7.
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    out.atlas = layout.atlas;
    return out;
}

}  // namespace engine
