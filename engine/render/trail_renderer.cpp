/*
 * Maintains a time-limited list of node positions and the box around them. Each late update drops
 * expired points first, then appends the current position, which keeps the list in time order.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace engine {

Bounds TrailRenderer::worldBounds() const {
    if (points_.empty())
        return Bounds{node().position(), Vec3(0.0f)};
    Bounds box{points_.front().position, Vec3(0.0f)};
    for (const Point& p : points_)
        box.encapsulate(p.position);
    box.extents += Vec3(width * 0.5f);
    return box;
}

void TrailRenderer::lateUpdate() {
    const double now = engine().time().time();
    const double oldest = now - static_cast<double>(time);
    // With time 5 and now 12, points stamped before 7 go. If none is recent enough, the whole list
    // is erased.
    const auto firstKept = std::find_if(points_.begin(), points_.end(),
                                        [oldest](const Point& p) { return p.timestamp >= oldest; });
    points_.erase(points_.begin(), firstKept);
    if (emitting)
        points_.push_back({node().position(), now});
}

}  // namespace engine
