#pragma once

#include "engine/core/math.h"

namespace engine {

/// The units fingers are measured in. The game reads a finger in reference units: the screen
/// scaled uniformly to kReferenceWidth units across, the way a canvas laid out for a
/// kReferenceWidth x kReferenceHeight phone and matched to the width is scaled to it. A swipe
/// across half the screen is the same number of units on every screen, so what a finger does to
/// the game does not depend on the screen's pixels; on a screen kReferenceWidth pixels wide a unit
/// is exactly one pixel. Origin bottom-left, as for pixels.
class TouchSpace {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    /// The height of the portrait layout the reference width belongs to; a screen of another
    /// shape is taller or shorter than this in units.
    static constexpr float kReferenceHeight = 1920.0f;

    /// The space of a screen of this many pixels (sides below 1 count as 1).
    TouchSpace(int screenWidth, int screenHeight);

    /// Pixels to units. Exact (a factor of 1) on a kReferenceWidth-wide screen.
    Vec2 toUnits(Vec2 pixels) const { return pixels * unitsPerPixel_; }
    /// Units to pixels. Exact (a factor of 1) on a kReferenceWidth-wide screen.
    Vec2 toPixels(Vec2 units) const { return units * pixelsPerUnit_; }
    /// The whole screen in units: kReferenceWidth wide, as tall as its shape makes it.
    Vec2 size() const { return size_; }

  private:
    float unitsPerPixel_;
    float pixelsPerUnit_;
    Vec2 size_;
};

}  // namespace engine
