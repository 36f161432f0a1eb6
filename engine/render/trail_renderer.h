#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/renderer.h"

namespace engine {

/// A ribbon behind a moving node: while emitting, the node's world position is sampled once a
/// frame (in lateUpdate, after the frame's moves and tweens), and points older than `time`
/// seconds fall off the tail. The drawing backend draws `points()` as a strip `width`
/// metres wide in `color` with material slot 0.
class TrailRenderer : public Renderer {
  public:
    /// One sample of the node's world position and the game time it was taken at.
    struct Point {
        Vec3 position{0.0f};
        double timestamp = 0.0;
    };

    /// Seconds a point stays on the trail. Default 5.
    float time = 5.0f;
    /// Metres across. Default 1.
    float width = 1.0f;
    /// Colour of the strip, multiplied with the material's. Default white.
    Color color{1, 1, 1, 1};
    /// Whether new points are sampled; points already there age out either way. Default true.
    bool emitting = true;

    /// Oldest first.
    const std::vector<Point>& points() const { return points_; }
    /// Drops every point, so the trail starts again from where the node is.
    void clear() { points_.clear(); }

    /// The box round every point, widened by half the width; a zero box at the node's position
    /// when there are no points.
    Bounds worldBounds() const override;

    void lateUpdate() override;

  private:
    std::vector<Point> points_;
};

}  // namespace engine
