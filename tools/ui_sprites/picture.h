#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ui_sprites {

/// A position in a picture, in pixels from its top-left corner (y grows downwards).
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, float s) {
    return {a.x * s, a.y * s};
}

/// A straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

/// "#rrggbb" as a colour with the given alpha.
Rgba hex(std::uint32_t rgb, float alpha = 1.0f);
Rgba mix(const Rgba& from, const Rgba& to, float t);

/// The colour a layer has at each pixel centre.
using Paint = std::function<Rgba(Point)>;
Paint solid(const Rgba& colour);
/// `top` at y = `y0` to `bottom` at y = `y1`, held beyond them.
Paint verticalGradient(const Rgba& top, const Rgba& bottom, float y0, float y1);

/// How much of each pixel a shape or a text covers, 0..1.
class Mask {
  public:
    Mask(int width, int height) : width_(width), height_(height), values_(width * height, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    /// 0 outside the mask.
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0.0f;
        return values_[y * width_ + x];
    }
    float& operator()(int x, int y) { return values_[y * width_ + x]; }
    /// The covered area in pixels.
    float area() const;

  private:
    int width_;
    int height_;
    std::vector<float> values_;
};

/// An RGBA picture that layers are painted over, one on top of the last.
class Picture {
  public:
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Straight colour of a pixel.
    Rgba at(int x, int y) const;

    /// Lays `paint` over the picture where `mask` covers it, the mask's corner at (`dx`, `dy`).
    void paint(const Mask& mask, const Paint& paint, int dx = 0, int dy = 0);
    /// Copies `other` in with its top-left corner at (`x`, `y`), replacing what was there.
    void place(const Picture& other, int x, int y);

    /// 8-bit RGBA, top row first. Transparent pixels take the colour of their covered
    /// neighbours, so that filtering the texture does not darken the sprites' edges.
    std::vector<std::uint8_t> toRgba8() const;

  private:
    int width_;
    int height_;
    std::vector<Rgba> premultiplied_;
};

}  // namespace ui_sprites
