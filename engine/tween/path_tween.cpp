/*
 * Plays a node along a curve built when the tween begins. begin must run before the first
 * renderLoop, since until then the path is empty and yields the origin.
 */
#include "engine/tween/path_tween.h"

#include <utility>

namespace engine {

PathTween::PathTween(Node& node, std::vector<Vec3> points, float duration, int samplesPerSegment)
    : Tween(Ref<Object>(node), true, duration),
      node_(&node),
      points_(std::move(points)),
      samplesPerSegment_(samplesPerSegment) {}

void PathTween::begin() {
    const Vec3 start = node_->position();
    std::vector<Vec3> through;
    through.reserve(points_.size() + 1);
    through.push_back(start);
    // Each offset counts from the start, not from the previous point: start x 1 with offsets 2 and
    // 5 passes through 3 and 6.
    for (const Vec3& p : points_)
        through.push_back(relative() ? start + p : p);
    path_ = CatmullRomPath(through, samplesPerSegment_);
}

void PathTween::renderLoop(int loop, double local, bool) {
    Vec3 p = path_.pointAt(evaluateEase(ease(), loopProgress(loop, local)));
    if (snapping())
        p = glm::round(p);
    node_->setPosition(p);
}

}  // namespace engine
