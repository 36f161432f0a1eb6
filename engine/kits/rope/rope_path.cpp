/*
 * Stores a rope's control points, evaluates the cubic curve between neighbours and holds back the
 * change event until flushEvents.
 */
#include "engine/kits/rope/rope_path.h"

#include <utility>

namespace engine {

void RopePath::clear() {
    if (!points_.empty())
        pending_ = true;
    points_.clear();
}

void RopePath::addControlPoint(const Vec3& position, const Vec3& inTangent, const Vec3& outTangent,
                               const Vec3& normal, float mass, float rotationalMass,
                               float thickness, int phase, const Color& color, std::string name) {
    addControlPoint(RopeControlPoint{position, inTangent, outTangent, normal, mass, rotationalMass,
                                     thickness, phase, color, std::move(name)});
}

void RopePath::addControlPoint(RopeControlPoint point) {
    points_.push_back(std::move(point));
    pending_ = true;
}

void RopePath::flushEvents() {
    if (!pending_)
        return;
    // Cleared before the listeners run, so an edit one of them makes stays pending for the next
    // flush.
    pending_ = false;
    changed_.invoke();
}

int RopePath::segmentCount() const {
    return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1;
}

Vec3 RopePath::evaluate(int segment, float t) const {
    const RopeControlPoint& a = points_[static_cast<std::size_t>(segment)];
    const RopeControlPoint& b = points_[static_cast<std::size_t>(segment) + 1];
    const Vec3 p1 = a.position + a.outTangent;
    const Vec3 p2 = b.position + b.inTangent;
    const float u = 1.0f - t;
    return u * u * u * a.position + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 +
           t * t * t * b.position;
}

}  // namespace engine
