/*
 * Makes the local triangles that show an image in its rectangle, choosing a shape by image type:
 * one quad, a nine-part grid, a cut-off quad or a fan. Positions and texture coordinates are
 * computed side by side from the same fractions or cuts, which keeps the picture registered with
 * its shape. Aspect fitting happens before simple and filled shapes are built, while sliced images
 * use the full rectangle. Results are added to the caller's mesh, which is not cleared here, and
 * an image with nothing to show adds none.
 */
#include "engine/ui/ui_draw_list_builder_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/ui_draw_list_builder_mesh.h"

namespace engine {

namespace {

constexpr Rect kWholeUv{0.0f, 0.0f, 1.0f, 1.0f};

/// A point given as a fraction of `r` (0..1 on each axis).
Vec2 at(const Rect& r, const Vec2& t) {
    return r.min() + t * r.size();
}

Rect preserveAspect(const Rect& rect, const Vec2& spriteSize) {
    // The height is a divisor below and so are the sprite's sides in effect; a size that is not
    // positive leaves the rectangle as it is.
    if (!(spriteSize.x > 0.0f) || !(spriteSize.y > 0.0f) || !(rect.height > 0.0f))
        return rect;
    const float spriteAspect = spriteSize.x / spriteSize.y;
    Rect out = rect;
    // A 200 x 100 sprite in a 100 x 100 rectangle has aspect 2 against 1, so it keeps the width,
    // becomes 50 high and moves up by 25.
    if (spriteAspect > rect.width / rect.height) {
        out.height = rect.width / spriteAspect;
        out.y += (rect.height - out.height) * 0.5f;
    } else {
        out.width = rect.height * spriteAspect;
        out.x += (rect.width - out.width) * 0.5f;
    }
    return out;
}

void buildSliced(const Rect& rect, const Rect& uv, const Vec2& spriteSize, const Vec4& border,
                 UiLocalMesh& out) {
    // Border widths in UI units are the sprite's pixels, shrunk together when they do not fit.
    Vec4 b = glm::max(border, Vec4(0.0f));
    // The border is read as x left, y bottom, z right, w top.
    const float across = b.x + b.z;
    const float down = b.y + b.w;
    if (across > rect.width && across > 0.0f) {
        // Borders of 30 and 30 in a width of 40 scale by 40 / 60 to 20 each. The middle column is
        // then empty and addQuad drops it.
        const float k = std::max(0.0f, rect.width) / across;
        b.x *= k;
        b.z *= k;
    }
    if (down > rect.height && down > 0.0f) {
        const float k = std::max(0.0f, rect.height) / down;
        b.y *= k;
        b.w *= k;
    }
    // Texture coordinates per sprite pixel; the border's cut in the texture is never shrunk.
    const Vec2 uvPerPixel(spriteSize.x > 0.0f ? uv.width / spriteSize.x : 0.0f,
                          spriteSize.y > 0.0f ? uv.height / spriteSize.y : 0.0f);
    // Taken from the unshrunk border, so a squeezed corner still shows its whole piece of the
    // sprite.
    const Vec4 cut = glm::max(border, Vec4(0.0f));
    // Four grid lines per axis bound three columns and rows; the texture lines below must keep the
    // same order for the cells to match.
    const std::array<float, 4> xs{rect.x, rect.x + b.x, rect.x + rect.width - b.z,
                                  rect.x + rect.width};
    const std::array<float, 4> ys{rect.y, rect.y + b.y, rect.y + rect.height - b.w,
                                  rect.y + rect.height};
    const std::array<float, 4> us{uv.x, uv.x + cut.x * uvPerPixel.x,
                                  uv.x + uv.width - cut.z * uvPerPixel.x, uv.x + uv.width};
    const std::array<float, 4> vs{uv.y, uv.y + cut.y * uvPerPixel.y,
                                  uv.y + uv.height - cut.w * uvPerPixel.y, uv.y + uv.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out.addQuad(Rect::fromMinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}),
                        Rect::fromMinMax({us[col], vs[row]}, {us[col + 1], vs[row + 1]}));
}

void buildLinearFill(const Rect& rect, const Rect& uv, bool horizontal, bool fromFarSide,
                     float amount, UiLocalMesh& out) {
    Rect part = rect;
    Rect partUv = uv;
    if (horizontal) {
        part.width = rect.width * amount;
        // The texture is cut by the same fraction, so the picture is uncovered rather than
        // squeezed: 0.25 of a width of 200 shows 50 units, starting 150 further right from the far
        // side.
        partUv.width = uv.width * amount;
        if (fromFarSide) {
            part.x = rect.x + rect.width - part.width;
            partUv.x = uv.x + uv.width - partUv.width;
        }
    } else {
        part.height = rect.height * amount;
        partUv.height = uv.height * amount;
        if (fromFarSide) {
            part.y = rect.y + rect.height - part.height;
            partUv.y = uv.y + uv.height - partUv.height;
        }
    }
    out.addQuad(part, partUv);
}

/// Where a ray from the centre of the unit square at `degrees` (counter-clockwise from +x)
/// leaves it.
Vec2 squareEdgeAt(float degrees) {
    const float r = glm::radians(degrees);
    const Vec2 d(std::cos(r), std::sin(r));
    // Stretches the direction until its longer component is 0.5. At 45 degrees both are about
    // 0.707, which lands on the corner (1, 1); they are never both zero, so the division holds.
    return Vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

void buildRadialFill(const Rect& rect, const Rect& uv, int origin, bool clockwise, float amount,
                     UiLocalMesh& out) {
    static constexpr std::array<float, 4> kStartDegrees{270.0f, 0.0f, 90.0f, 180.0f};
    // The double modulo brings negative origins into 0..3, since C++ keeps the sign: -1 becomes 3.
    const float start = kStartDegrees[static_cast<std::size_t>(((origin % 4) + 4) % 4)];
    const float direction = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;

    // The start lies mid-edge, so the square's corners come 45, 135, 225 and 315 degrees on.
    std::vector<float> offsets{0.0f};
    // Corners need vertices of their own, or the fan would cut straight across them. An amount of
    // 0.25 sweeps 90 degrees, so the offsets are 0, 45 and 90, making two triangles. The strict
    // comparison avoids a duplicate point when the sweep ends on a corner.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < sweep)
            offsets.push_back(corner);
    offsets.push_back(sweep);

    const Vec2 centre(0.5f);
    const std::uint32_t hub = out.addVertex(at(rect, centre), at(uv, centre));
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const Vec2 t = squareEdgeAt(start + direction * offsets[i]);
        const std::uint32_t v = out.addVertex(at(rect, t), at(uv, t));
        if (i > 0) {
            // Going clockwise visits the edge points in reverse, so two corners are swapped to
            // keep the triangles counter-clockwise.
            if (clockwise)
                out.addTriangle(hub, v, previous);
            else
                out.addTriangle(hub, previous, v);
        }
        previous = v;
    }
}

}  // namespace

void buildImageMesh(const Image& image, const Rect& rect, UiLocalMesh& out) {
    // Without a sprite the plain colour fills and fills in part just as a sprite would, if the
    // image is a block of colour at all rather than a slot still waiting for its sprite.
    const auto& sprite = image.sprite();
    if (!sprite && !image.colorGiven())
        return;
    const Rect uv = sprite ? sprite->uvRect() : kWholeUv;
    const Rect fitted =
        sprite && image.preserveAspect() ? preserveAspect(rect, sprite->size()) : rect;
    switch (image.type()) {
        case ImageType::Simple:
            out.addQuad(fitted, uv);
            return;
        case ImageType::Sliced:
            if (sprite && sprite->hasBorder())
                buildSliced(rect, uv, sprite->size(), sprite->border(), out);
            else
                out.addQuad(rect, uv);
            return;
        case ImageType::Filled: {
            const float amount = image.fillAmount();
            // The negated test also stops a NaN amount.
            if (!(amount > 0.0f))
                return;
            // Amounts above 1 end here too, so the partial fills below work strictly between 0 and
            // 1 and a fan never closes on itself.
            if (amount >= 1.0f) {
                out.addQuad(fitted, uv);
                return;
            }
            switch (image.fillMethod()) {
                case FillMethod::Horizontal:
                    buildLinearFill(fitted, uv, true, image.fillOrigin() == 1, amount, out);
                    return;
                case FillMethod::Vertical:
                    buildLinearFill(fitted, uv, false, image.fillOrigin() == 1, amount, out);
                    return;
                case FillMethod::Radial360:
                    buildRadialFill(fitted, uv, image.fillOrigin(), image.fillClockwise(), amount,
                                    out);
                    return;
            }
            return;
        }
    }
}

}  // namespace engine
