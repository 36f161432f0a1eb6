#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

/// A screen-space overlay: the root of a UI tree, drawn after the 3D scene. It lays its own
/// RectTransform (added if missing) over the whole screen, so the world positions of the nodes
/// below are screen pixels with the origin at the bottom-left corner.
///
/// Scaling: with a reference resolution, the canvas is laid out in reference units and scaled
/// to the screen by 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
/// (0 matches the width, 1 the height), so a layout made for 1080 x 1920 fills a 540 x 960
/// window at scale 0.5. Without one, the scale is scaleFactor (default 1: one unit per pixel).
/// The canvas follows changes of the engine's screen size in its lateUpdate, or at refresh().
class Canvas : public Component {
  public:
    /// The canvas on `object` or its nearest ancestor that has one, or null.
    static Canvas* find(const SceneObject& object);

    const std::optional<Vec2>& referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(std::optional<Vec2> resolution);
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match);
    /// Without a reference resolution: the scale set; with one: the scale computed from it.
    float scaleFactor() const;
    void setScaleFactor(float scale);
    /// Canvases draw in increasing order.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    /// The canvas's own rectangle (screen size divided by the scale).
    RectTransform& rectTransform();
    /// Lays the canvas over the engine's current screen now.
    void refresh();

    void awake() override;
    void lateUpdate() override;

  private:
    std::optional<Vec2> referenceResolution_;
    float match_ = 0.0f;
    float scaleFactor_ = 1.0f;
    int sortingOrder_ = 0;
    int appliedWidth_ = -1;
    int appliedHeight_ = -1;
};

}  // namespace engine
