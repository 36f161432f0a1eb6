#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

/// The rectangle of a UI node, laid out inside its parent's rectangle.
///
/// The node's local position is the pivot's place in the parent's local space; the rectangle
/// spans -pivot * size .. (1 - pivot) * size round it. Its size is the parent's size times
/// (anchorMax - anchorMin) plus sizeDelta. anchoredPosition is the pivot's offset from the
/// anchor reference point: the point of the parent's rectangle at lerp(anchorMin, anchorMax,
/// pivot). A parent without a RectTransform counts as a zero rectangle at its origin.
///
/// The node's local position and anchoredPosition always agree: moving the node (world or
/// local, tweens included) changes anchoredPosition, and setting anchoredPosition moves the
/// node (x and y; z is left alone). Changing anchors or the pivot keeps anchoredPosition; when a
/// rectangle changes size, its descendants are laid out again at once, keeping theirs.
/// Defaults: anchors and pivot at the centre (0.5, 0.5), sizeDelta (100, 100).
class RectTransform : public Component {
  public:
    const Vec2& anchorMin() const { return anchorMin_; }
    void setAnchorMin(const Vec2& anchor);
    const Vec2& anchorMax() const { return anchorMax_; }
    void setAnchorMax(const Vec2& anchor);
    void setAnchors(const Vec2& min, const Vec2& max);
    const Vec2& pivot() const { return pivot_; }
    void setPivot(const Vec2& pivot);

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& position);
    void setAnchoredPositionX(float x);
    void setAnchoredPositionY(float y);

    const Vec2& sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vec2& sizeDelta);
    /// Sets sizeDelta so that the rectangle gets `size` with the current anchors.
    void setSize(const Vec2& size);

    /// The rectangle in the node's local space (the pivot at the origin).
    Rect rect() const;
    /// Corners in world space (screen pixels on a canvas): lower-left, upper-left, upper-right,
    /// lower-right.
    std::array<Vec3, 4> worldCorners() const;
    /// Whether a screen point (world x, y on a canvas) falls inside the rectangle.
    bool containsScreenPoint(const Vec2& screen) const;

    /// The RectTransform of the parent node, or null.
    RectTransform* parentRectTransform() const;

    void awake() override { sync(); }

  private:
    /// The anchor reference point in the parent's local space.
    Vec2 anchorReference() const;
    /// Makes anchoredPosition and the node agree: a node moved by someone else gives its new
    /// position; a parent rectangle that changed moves the node.
    void sync() const;
    void writeNode(const Vec2& local) const;
    /// After this rectangle changed: lay out every RectTransform below again.
    void layoutChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    // The layout as last applied: anchoredPosition, the node's local x, y and the anchor
    // reference they were computed with.
    mutable Vec2 anchored_{0.0f};
    mutable Vec2 written_{0.0f};
    mutable Vec2 reference_{0.0f};
    mutable bool synced_ = false;
};

}  // namespace engine
