/*
 * Builds shapes as closures that return a signed distance, and turns them into coverage masks. The
 * combining functions wrap the closures they are given, so a drawing becomes a nested call that
 * does no work until `rasterise` evaluates it at pixel centres and, near edges, at finer samples.
 * Parameters are captured by value, so a shape may outlive whatever it was built from.
 */
#include "tools/ui_sprites/shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui_sprites {

namespace {

float length(Point p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}
float dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

constexpr int kSamplesPerSide = 4;

}  // namespace

Shape circle(Point centre, float radius) {
    return [=](Point p) { return length(p - centre) - radius; };
}

Shape roundedBox(Point centre, float halfWidth, float halfHeight, float radius) {
    return [=](Point p) {
        // Folds the point into one quadrant and measures from a box shrunk by `radius`. With half
        // size 10 x 5 and radius 2, a point 13 to the right gives q = (5, -3) and a distance of 5
        // - 2 = 3. The radius should not exceed either half size.
        const Point q{std::abs(p.x - centre.x) - halfWidth + radius,
                      std::abs(p.y - centre.y) - halfHeight + radius};
        const Point outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape capsule(Point a, Point b, float radius) {
    return [=](Point p) {
        const Point ab = b - a;
        const Point ap = p - a;
        // When both ends coincide the segment has no length, and the capsule becomes a circle.
        const float along = dot(ab, ab) > 0.0f ? dot(ap, ab) / dot(ab, ab) : 0.0f;
        return length(ap - ab * std::clamp(along, 0.0f, 1.0f)) - radius;
    };
}

Shape polygon(std::vector<Point> corners) {
    return [corners = std::move(corners)](Point p) {
        float nearest = INFINITY;
        bool inside = false;
        // `j` trails `i` and starts at the last corner, so the closing edge is included.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point a = corners[j];
            const Point b = corners[i];
            const Point ab = b - a;
            const Point ap = p - a;
            const float along = std::clamp(dot(ap, ab) / dot(ab, ab), 0.0f, 1.0f);
            nearest = std::min(nearest, length(ap - ab * along));
            // Even-odd crossing of a ray towards +x.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x)
                inside = !inside;
        }
        // The crossings decide the sign alone; without corners the distance stays infinite and
        // nothing is covered.
        return inside ? -nearest : nearest;
    };
}

Shape unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Point p) { return std::min(a(p), b(p)); };
}

Shape intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Point p) { return std::max(a(p), b(p)); };
}

Shape subtract(Shape a, Shape b) {
    // Negating `b` swaps its inside and outside, so what remains is in `a` and not in `b`.
    return [a = std::move(a), b = std::move(b)](Point p) { return std::max(a(p), -b(p)); };
}

Shape grow(Shape shape, float amount) {
    return [shape = std::move(shape), amount](Point p) { return shape(p) - amount; };
}

Shape outline(Shape shape, float width) {
    return [shape = std::move(shape), width](Point p) {
        const float d = shape(p);
        // Inside only where d lies between 0 and `width`. For width 3, d = 1 gives -1, while d =
        // -1 gives 1 and d = 5 gives 2.
        return std::max(d - width, -d);
    };
}

Shape translate(Shape shape, Point offset) {
    // Moving a shape forward means looking it up at the point moved back.
    return [shape = std::move(shape), offset](Point p) { return shape(p - offset); };
}

Mask rasterise(const Shape& shape, int width, int height) {
    Mask mask(width, height);
    constexpr float step = 1.0f / kSamplesPerSide;
    constexpr float perSample = 1.0f / (kSamplesPerSide * kSamplesPerSide);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // A pixel lies wholly on one side when its centre is further from the edge than
            // its corners are from the centre.
            const float d = shape(centre);
            // 0.75 is just above the half diagonal of a pixel, about 0.707. A shape that
            // overstated its distance would lose partly covered pixels here.
            if (d > 0.75f)
                continue;
            if (d < -0.75f) {
                mask(x, y) = 1.0f;
                continue;
            }
            // Near an edge the 16 samples add up to at most 1. One exactly on the edge adds half
            // its share, 1/32, and one 0.125 pixels or more outside adds nothing.
            float cover = 0.0f;
            for (int sy = 0; sy < kSamplesPerSide; ++sy) {
                for (int sx = 0; sx < kSamplesPerSide; ++sx) {
                    const Point sample{
                        static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                        static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step};
                    // Each sample stands for a quarter-pixel square, so one the edge passes
                    // through counts by how far it lies inside.
                    cover += perSample * std::clamp(0.5f - shape(sample) / step, 0.0f, 1.0f);
                }
            }
            mask(x, y) = cover;
        }
    }
    return mask;
}

}  // namespace ui_sprites
