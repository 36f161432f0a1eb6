#pragma once

#include <functional>
#include <vector>

#include "tools/ui_sprites/picture.h"

namespace ui_sprites {

/// A shape as its signed distance in pixels: negative inside, positive outside. Combinations
/// may underestimate the distance but never overstate it, which the rasteriser relies on.
using Shape = std::function<float(Point)>;

Shape circle(Point centre, float radius);
/// A box of half size (`halfWidth`, `halfHeight`) with corners rounded by `radius`.
Shape roundedBox(Point centre, float halfWidth, float halfHeight, float radius);
/// All points within `radius` of the segment from `a` to `b`.
Shape capsule(Point a, Point b, float radius);
/// A closed polygon, any winding; edges may not cross.
Shape polygon(std::vector<Point> corners);

Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
/// `a` with `b` cut out of it.
Shape subtract(Shape a, Shape b);
/// The shape made larger by `amount` pixels on every side (smaller when negative).
Shape grow(Shape shape, float amount);
/// The band of `width` pixels just outside the shape's edge: an outline that leaves the shape
/// itself uncovered, for fills that are not opaque.
Shape outline(Shape shape, float width);
Shape translate(Shape shape, Point offset);

/// The shape's coverage of a `width` x `height` picture, 4 x 4 samples a pixel.
Mask rasterise(const Shape& shape, int width, int height);

}  // namespace ui_sprites
