/*
 * Supplies colours, paints and the Picture they are layered into. Pixels are stored premultiplied,
 * which keeps blending simple, while `at` and `toRgba8` divide the alpha out again. A Paint is
 * asked for a straight colour at each covered pixel, and `paint` multiplies it in.
 */
#include "tools/ui_sprites/picture.h"

#include <algorithm>
#include <cmath>

namespace ui_sprites {

namespace {

// Clamping comes first so the cast cannot wrap; 0.5 becomes 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Rgba hex(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
}

Rgba mix(const Rgba& from, const Rgba& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Paint solid(const Rgba& colour) {
    return [colour](Point) { return colour; };
}

// `y0` and `y1` must differ, since their difference is the divisor.
Paint verticalGradient(const Rgba& top, const Rgba& bottom, float y0, float y1) {
    return
        [=](Point p) { return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

float Mask::area() const {
    float sum = 0.0f;
    for (float v : values_)
        sum += v;
    return sum;
}

Picture::Picture(int width, int height)
    : width_(width), height_(height), premultiplied_(width * height, Rgba{0, 0, 0, 0}) {}

Rgba Picture::at(int x, int y) const {
    const Rgba& p = premultiplied_[y * width_ + x];
    // An empty pixel has no colour to recover, and dividing by its alpha would fail.
    if (p.a <= 0.0f)
        return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void Picture::paint(const Mask& mask, const Paint& paint, int dx, int dy) {
    // Clips the mask's rectangle to the picture, so negative or overhanging offsets are allowed.
    const int x0 = std::max(0, dx);
    const int y0 = std::max(0, dy);
    const int x1 = std::min(width_, dx + mask.width());
    const int y1 = std::min(height_, dy + mask.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float cover = mask.at(x - dx, y - dy);
            if (cover <= 0.0f)
                continue;
            // Sampled in picture coordinates, so moving the mask does not move a gradient with it.
            const Rgba c = paint({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
            Rgba& p = premultiplied_[y * width_ + x];
            // Source-over blending. Opaque white at half cover on an empty pixel stores 0.5 in all
            // four channels, which `at` returns as white with alpha 0.5.
            p = {c.r * a + p.r * (1.0f - a), c.g * a + p.g * (1.0f - a), c.b * a + p.b * (1.0f - a),
                 a + p.a * (1.0f - a)};
        }
    }
}

void Picture::place(const Picture& other, int x, int y) {
    for (int row = 0; row < other.height_; ++row) {
        for (int column = 0; column < other.width_; ++column) {
            const int tx = x + column;
            const int ty = y + row;
            // Parts that fall outside are dropped. Transparent pixels are copied too and erase
            // what was there.
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_)
                premultiplied_[ty * width_ + tx] =
                    other.premultiplied_[row * other.width_ + column];
        }
    }
}

std::vector<std::uint8_t> Picture::toRgba8() const {
    std::vector<std::uint8_t> bytes(premultiplied_.size() * 4, 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Rgba c = at(x, y);
            // Tests the rounded byte, so an alpha too faint to survive the conversion counts as
            // transparent.
            if (toByte(c.a) == 0) {
                // Bleed: the mean colour of the visible neighbours, kept fully transparent.
                Rgba sum{0, 0, 0, 0};
                for (int ny = std::max(0, y - 1); ny <= std::min(height_ - 1, y + 1); ++ny) {
                    for (int nx = std::max(0, x - 1); nx <= std::min(width_ - 1, x + 1); ++nx) {
                        const Rgba& n = premultiplied_[ny * width_ + nx];
                        if (toByte(n.a) == 0)
                            continue;
                        // Summing premultiplied values weights each neighbour by its alpha. Opaque
                        // red and half-transparent blue sum to (1, 0, 0.5, 1.5), giving (0.67, 0,
                        // 0.33). The picture itself is not changed, so the colour spreads by one
                        // pixel only.
                        sum = {sum.r + n.r, sum.g + n.g, sum.b + n.b, sum.a + n.a};
                    }
                }
                c = sum.a > 0.0f ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 0.0f}
                                 : Rgba{0, 0, 0, 0};
            }
            std::uint8_t* out = &bytes[(static_cast<std::size_t>(y) * width_ + x) * 4];
            out[0] = toByte(c.r);
            out[1] = toByte(c.g);
            out[2] = toByte(c.b);
            out[3] = toByte(c.a);
        }
    }
    return bytes;
}

}  // namespace ui_sprites
