#pragma once

#include "engine/core/math.h"

namespace engine {

/// An axis-aligned rectangle: its lower-left corner (x, y) and its size. Used for pixel rects
/// (sprites, viewports) and for UI rectangles in a node's local space.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rect fromMinMax(const Vec2& min, const Vec2& max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Lower and left edges inside, upper and right edges outside.
    bool contains(const Vec2& p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
