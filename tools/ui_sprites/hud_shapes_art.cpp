/*
 * Draws each HUD picture in code: a function starts from a transparent Picture, builds Shape
 * distance functions in pixel coordinates and fills them one after another from back to front.
 * Later fills cover earlier ones, so edges and shadows have to be painted before the faces that
 * leave only their rims showing. The geometry is derived from the requested size, while several
 * margins and line widths stay fixed in pixels. Nothing is shared between the functions apart from
 * the small helpers at the top.
 */
#include "tools/ui_sprites/hud_shapes_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/ui_sprites/shapes.h"

namespace ui_sprites {

namespace {

// The mask is made at the full size of the picture and laid at its corner, so shape coordinates
// are picture coordinates.
void fill(Picture& picture, const Shape& shape, const Paint& paint) {
    picture.paint(rasterise(shape, picture.width(), picture.height()), paint);
}

/// An opaque fill with a dark edge of `edge` pixels drawn under it.
void fillOutlined(Picture& picture, const Shape& shape, const Paint& paint, const Rgba& edgeColour,
                  float edge) {
    // The grown copy also lies under the whole shape, not just around it, so a translucent `paint`
    // would let the edge colour show through.
    fill(picture, grow(shape, edge), solid(edgeColour));
    fill(picture, shape, paint);
}

// Alternates outer and inner corners, starting at -pi/2, which points up because y grows
// downwards. With 5 points there are 10 corners, 36 degrees apart.
Shape star(Point centre, float outer, float inner, int points) {
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float angle =
            std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(points) -
            std::numbers::pi_v<float> / 2.0f;
        const float radius = i % 2 == 0 ? outer : inner;
        corners.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return polygon(std::move(corners));
}

// In an odd size this is a pixel centre: 65 wide gives 32.5, the middle of pixel 32.
Point middle(int width, int height) {
    return {static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f};
}

}  // namespace

Picture drawCoin(int width, int height) {
    Picture coin(width, height);
    const Point c = middle(width, height);
    // The smaller half keeps the coin round in a picture that is not square. At 64 x 64, r is 30
    // and the face radius below is 24.
    const float r = std::min(c.x, c.y) - 2.0f;
    const float top = c.y - r;
    const float bottom = c.y + r;
    fill(coin, circle(c, r), solid(hex(0x7a4800)));
    fill(coin, circle(c, r - 2.5f), verticalGradient(hex(0xf9c02e), hex(0xc27404), top, bottom));
    const float face = r * 0.8f;
    // The gradient spans the whole coin, not the face, so at 64 x 64 the face shows only its part
    // from 0.1 to 0.9.
    fill(coin, circle(c, face), verticalGradient(hex(0xffea6e), hex(0xf4ac18), top, bottom));
    // A groove round the face, dark above and light below, reads as pressed in.
    fill(coin, outline(circle(c, face * 0.84f), 1.5f), solid(hex(0xc98409, 0.9f)));
    // The offset pushes this light ring over the dark one at the lower right and away from it at
    // the upper left.
    fill(coin, outline(circle(c + Point{0.8f, 1.2f}, face * 0.84f - 1.5f), 1.2f),
         solid(hex(0xfff4b8, 0.7f)));
    // The star is raised: lit on its upper left edge, shaded on its lower right.
    const Shape mark = star(c + Point{0.0f, 1.0f}, face * 0.52f, face * 0.23f, 5);
    // Both shifted stars must come before the unshifted one, which covers all of them but thin
    // slivers along its edges.
    fill(coin, translate(mark, {1.8f, 1.8f}), solid(hex(0xa86200)));
    fill(coin, translate(mark, {-1.2f, -1.2f}), solid(hex(0xfff6c8)));
    fill(coin, mark, verticalGradient(hex(0xfbc933), hex(0xef9e10), c.y - face, c.y + face));
    // Gloss on the upper left.
    const Shape gloss =
        subtract(circle(c, r - 4.0f), circle(c + Point{r * 0.16f, r * 0.22f}, r - 3.0f));
    // The cut-out circle is slightly larger and shifted down and right, so a crescent remains.
    // With r = 30 it is about 7 pixels at its thickest.
    fill(coin, gloss, solid(Rgba{1.0f, 1.0f, 1.0f, 0.55f}));
    return coin;
}

Picture drawBanknote(const Font& font, int width, int height) {
    Picture note(width, height);
    const Point c = middle(width, height);
    const float w = c.x - 2.0f;
    const float h = c.y - 2.0f;
    const Rgba dark = hex(0x1f6b2a);
    fill(note, roundedBox(c, w, h, 9.0f), solid(dark));
    // Being 3 pixels smaller on each side, this box leaves the dark one visible as a border.
    fill(note, roundedBox(c, w - 3.0f, h - 3.0f, 7.0f),
         verticalGradient(hex(0x86dc7c), hex(0x3c9f46), c.y - h, c.y + h));
    fill(note, outline(roundedBox(c, w - 10.0f, h - 9.0f, 4.0f), 1.5f), solid(hex(0x2b8336, 0.8f)));
    // The signs mirror one disc into the four corners, inside the frame line drawn above.
    for (const Point corner : {Point{-1, -1}, Point{1, -1}, Point{-1, 1}, Point{1, 1}})
        fill(note, circle(c + Point{corner.x * (w - 19.0f), corner.y * (h - 17.0f)}, 4.5f),
             solid(hex(0xc6f1bd, 0.85f)));
    // Both measures come from the height, so a wider note keeps the same oval.
    const float ovalWidth = h * 0.62f;
    const float ovalHeight = h * 0.78f;
    // A corner radius equal to the half width turns the box into an upright pill with semicircular
    // ends.
    fill(note, roundedBox(c, ovalWidth + 2.0f, ovalHeight + 2.0f, ovalWidth + 2.0f), solid(dark));
    fill(note, roundedBox(c, ovalWidth, ovalHeight, ovalWidth), solid(hex(0xd2f5c8)));
    const int boxWidth = static_cast<int>(ovalWidth * 2.0f);
    const int boxHeight = static_cast<int>(ovalHeight * 2.0f);
    // The offset centres the text box on the note. At 128 x 64 the box is 37 x 46 and lands at
    // (46, 9).
    note.paint(font.draw("$", boxWidth, boxHeight, 3.0f), solid(dark),
               static_cast<int>(std::lround(c.x - static_cast<float>(boxWidth) / 2.0f)),
               static_cast<int>(std::lround(c.y - static_cast<float>(boxHeight) / 2.0f)));
    return note;
}

Picture drawPointingHand(int width, int height) {
    Picture hand(width, height);
    // Laid out on a 160 x 200 grid and scaled to the picture.
    const float s =
        std::min(static_cast<float>(width) / 160.0f, static_cast<float>(height) / 200.0f);
    // Centres the scaled grid along the side with room to spare: at 200 x 200, s is 1 and o is
    // (20, 0).
    const Point o{(static_cast<float>(width) - 160.0f * s) / 2.0f,
                  (static_cast<float>(height) - 200.0f * s) / 2.0f};
    // Converts positions only; radii and widths need their own factor `s`.
    auto at = [&](float x, float y) { return Point{o.x + x * s, o.y + y * s}; };

    const Shape index = capsule(at(56, 26), at(56, 118), 19.0f * s);
    const Shape palm = roundedBox(at(88, 136), 48.0f * s, 38.0f * s, 26.0f * s);
    const Shape thumb = capsule(at(52, 150), at(28, 122), 14.0f * s);
    // Listed from the outermost finger inwards. They are painted in this order, so each overlaps
    // the one before it.
    const Shape knuckles[] = {capsule(at(139, 116), at(139, 132), 12.0f * s),
                              capsule(at(117, 106), at(117, 126), 14.5f * s),
                              capsule(at(92, 100), at(92, 122), 16.0f * s)};
    const Shape cuff = roundedBox(at(90, 182), 38.0f * s, 9.0f * s, 5.0f * s);

    const Rgba ink = hex(0x272c38);
    const float edge = 4.5f * s;
    const float seam = 3.0f * s;
    // The skin parts share this one paint in picture coordinates, so the shading runs on across
    // their joints.
    const Paint skin = verticalGradient(hex(0xffffff), hex(0xdfe5ee), o.y, o.y + 190.0f * s);
    // Joining everything before growing gives one outer outline, with no ink lines added where the
    // parts meet.
    Shape silhouette = unite(unite(index, palm), unite(thumb, cuff));
    for (const Shape& k : knuckles)
        silhouette = unite(silhouette, k);
    fill(hand, grow(silhouette, edge), solid(ink));
    fillOutlined(hand, cuff, solid(hex(0x63bff5)), ink, seam);
    // Painted after the cuff so that the palm overlaps its top edge, and as one shape so that no
    // seam separates finger and palm.
    fill(hand, unite(index, palm), skin);
    // Each curled finger and the thumb over the palm, their own edges marking where they meet.
    for (const Shape& k : knuckles)
        fillOutlined(hand, k, skin, ink, seam);
    fillOutlined(hand, thumb, skin, ink, seam);
    // A shine down the pointing finger.
    fill(hand, capsule(at(48, 32), at(48, 72), 4.0f * s), solid(Rgba{1.0f, 1.0f, 1.0f, 0.9f}));
    return hand;
}

Picture drawSlideArrow(int width, int height) {
    Picture arrow(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float edge = 4.0f;
    const float round = 4.0f;
    // Room for the rounding and the outline, both added outside the polygon, plus 2 spare pixels.
    const float inset = edge + round + 2.0f;
    const float mid = h / 2.0f;
    const float head = mid - inset;
    const float shaft = head * 0.36f;
    // The width must exceed twice `inset + headLength`, or the heads run into each other. At a
    // height of 80 that is 2 * (10 + 57) = 134.
    const float headLength = head * 1.9f;
    const float left = inset;
    const float right = w - inset;
    const Shape body = grow(polygon({{left, mid},
                                     {left + headLength, mid - head},
                                     {left + headLength, mid - shaft},
                                     {right - headLength, mid - shaft},
                                     {right - headLength, mid - head},
                                     {right, mid},
                                     {right - headLength, mid + head},
                                     {right - headLength, mid + shaft},
                                     {left + headLength, mid + shaft},
                                     {left + headLength, mid + head}}),
                            round);
    // Only the band outside the body is painted, because the body is translucent and dark ink
    // beneath it would show.
    fill(arrow, outline(body, edge), solid(hex(0x1c2536, 0.75f)));
    fill(arrow, body, solid(Rgba{1.0f, 1.0f, 1.0f, 0.72f}));
    return arrow;
}

Picture drawPanel(int width, int height, float corner) {
    Picture panel(width, height);
    const Point c = middle(width, height);
    // The curve ends `corner - 1.5` pixels in, so a corner of 16 has its curve finished after
    // 14.5. The half-pixel inset leaves the outermost pixels half covered.
    fill(panel, roundedBox(c, c.x - 0.5f, c.y - 0.5f, corner - 2.0f), solid(Rgba{1, 1, 1, 0.85f}));
    return panel;
}

Picture drawButton(int width, int height) {
    Picture button(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float half = w / 2.0f - 3.0f;
    const float radius = h * 0.26f;
    const float edge = 2.0f;
    const float base = h * 0.1f;  // how much of the darker edge shows below the face
    // Face and base together fill the height less 3 pixels at top and bottom. At a height of 60,
    // the base is 6, the face spans 3 to 51 and the lower box 9 to 57.
    const float faceHalf = (h - 6.0f - base) / 2.0f;
    const Shape bottom = roundedBox({w / 2.0f, 3.0f + faceHalf + base}, half, faceHalf, radius);
    const Shape face = roundedBox({w / 2.0f, 3.0f + faceHalf}, half, faceHalf, radius);
    fill(button, grow(unite(bottom, face), edge), solid(hex(0x1b561b)));
    // The face painted next hides all of this but a strip `base` pixels high.
    fill(button, bottom, solid(hex(0x2e8a2e)));
    fill(button, face,
         verticalGradient(hex(0x92e66f), hex(0x46b53c), 3.0f, 3.0f + 2.0f * faceHalf));
    fill(button,
         capsule({radius + 6.0f, 3.0f + faceHalf * 0.32f},
                 {w - radius - 6.0f, 3.0f + faceHalf * 0.32f}, faceHalf * 0.12f),
         solid(Rgba{1.0f, 1.0f, 1.0f, 0.35f}));
    return button;
}

Picture drawBar(int width, int height) {
    Picture bar(width, height);
    const Point c = middle(width, height);
    // The radius equals the half height, giving semicircular ends, so the picture should be at
    // least as wide as it is high.
    fill(bar, roundedBox(c, c.x - 1.0f, c.y - 1.0f, c.y - 1.0f), solid(hex(0xffffff)));
    return bar;
}

Picture drawGear(int width, int height) {
    constexpr int kTeeth = 8;
    Picture gear(width, height);
    const Point c = middle(width, height);
    const float edge = 3.0f;
    const float outer = std::min(c.x, c.y) - edge - 1.0f;
    const float body = outer * 0.74f;
    // Each tooth a short thick stroke out from the body; round ends keep it friendly at 64 px.
    Shape wheel = circle(c, body);
    for (int i = 0; i < kTeeth; ++i) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(kTeeth);
        const Point direction{std::cos(angle), std::sin(angle)};
        // Starting inside the body disc leaves no gap between tooth and body.
        const Point inner = c + Point{direction.x * body * 0.8f, direction.y * body * 0.8f};
        const Point tip =
            c + Point{direction.x * (outer - outer * 0.12f), direction.y * (outer - outer * 0.12f)};
        wheel = unite(wheel, capsule(inner, tip, outer * 0.14f));
    }
    // Cut after the teeth are joined. Growing the result for the edge also narrows the hole, so
    // the hole gets a dark rim too.
    const Shape hub = subtract(wheel, circle(c, body * 0.42f));
    fillOutlined(gear, hub,
                 verticalGradient(hex(0xffffff), hex(0xd5dbe3), c.y - outer, c.y + outer),
                 hex(0x2a2f3a, 0.9f), edge);
    return gear;
}

}  // namespace ui_sprites
