/*
 * Builds chains of cubic Bezier segments and evaluates them one segment at a time. Handles are
 * stored as offsets from their anchor; segmentPoints() turns them into absolute control points,
 * from which evaluate() and derivative() both work. through() starts with zero handles and lets
 * setAutomaticHandles() work them out from the neighbouring positions.
 */
#include "engine/kits/path/bezier_path.h"

namespace engine {

BezierPath BezierPath::through(const std::vector<Vec3>& points, bool closed, float handleLength) {
    std::vector<BezierAnchor> anchors;
    anchors.reserve(points.size());
    for (const Vec3& p : points)
        anchors.push_back({p, {0, 0, 0}, {0, 0, 0}});
    BezierPath path(std::move(anchors), closed);
    path.setAutomaticHandles(handleLength);
    return path;
}

int BezierPath::segmentCount() const {
    const int n = static_cast<int>(anchors_.size());
    if (n < 2)
        return 0;
    return closed_ ? n : n - 1;
}

// Indices wrap round the anchor count: with 4 anchors, segment 3 of a closed path runs from anchor
// 3 to anchor 0. Needs at least one anchor and a segment of 0 or more.
std::array<Vec3, 4> BezierPath::segmentPoints(int segment) const {
    const int n = static_cast<int>(anchors_.size());
    const BezierAnchor& a = anchors_[static_cast<std::size_t>(segment % n)];
    const BezierAnchor& b = anchors_[static_cast<std::size_t>((segment + 1) % n)];
    return {a.position, a.position + a.handleOut, b.position + b.handleIn, b.position};
}

Vec3 BezierPath::evaluate(int segment, float t) const {
    const auto p = segmentPoints(segment);
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

Vec3 BezierPath::derivative(int segment, float t) const {
    const auto p = segmentPoints(segment);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p[1] - p[0]) + 6.0f * u * t * (p[2] - p[1]) +
           3.0f * t * t * (p[3] - p[2]);
}

void BezierPath::setAutomaticHandles(float handleLength) {
    const int n = static_cast<int>(anchors_.size());
    if (n < 2)
        return;
    // Gives zero for anchors that coincide, instead of dividing by a zero length.
    const auto unit = [](const Vec3& v) {
        const float len = glm::length(v);
        return len > 1e-9f ? v / len : Vec3(0, 0, 0);
    };
    std::vector<BezierAnchor> out = anchors_;
    for (int i = 0; i < n; ++i) {
        const Vec3 p = anchors_[static_cast<std::size_t>(i)].position;
        const bool hasPrev = closed_ || i > 0;
        const bool hasNext = closed_ || i < n - 1;
        const Vec3 toPrev = hasPrev
                                ? anchors_[static_cast<std::size_t>((i - 1 + n) % n)].position - p
                                : Vec3(0, 0, 0);
        const Vec3 toNext =
            hasNext ? anchors_[static_cast<std::size_t>((i + 1) % n)].position - p : Vec3(0, 0, 0);
        Vec3 dir;
        if (hasPrev && hasNext) {
            // Unit vectors keep the farther neighbour from pulling the direction its way. With the
            // neighbours at (-1, 0, 0) and (0, 0, 2) from the anchor, the difference is (1, 0, 1);
            // at a handleLength of 0.3 the handles are then 0.3 and 0.6 long.
            dir = unit(unit(toNext) - unit(toPrev));
            if (dir == Vec3(0, 0, 0))  // the neighbours on the same side: turn back smoothly
                dir = unit(toNext);
        } else {
            dir = hasNext ? unit(toNext) : unit(-toPrev);
        }
        BezierAnchor& a = out[static_cast<std::size_t>(i)];
        a.handleIn = hasPrev ? -dir * glm::length(toPrev) * handleLength : Vec3(0, 0, 0);
        a.handleOut = hasNext ? dir * glm::length(toNext) * handleLength : Vec3(0, 0, 0);
    }
    anchors_ = std::move(out);
}

BezierPath BezierPath::transformed(const Mat4& transform) const {
    std::vector<BezierAnchor> anchors;
    anchors.reserve(anchors_.size());
    const auto point = [&](const Vec3& p) { return Vec3(transform * Vec4(p, 1.0f)); };
    for (const BezierAnchor& a : anchors_) {
        const Vec3 p = point(a.position);
        // Handles are moved as points and made relative again, so a translation cancels out: moved
        // by 5, an anchor at 1 with a handle of 2 gives 8 - 6 = 2.
        anchors.push_back(
            {p, point(a.position + a.handleIn) - p, point(a.position + a.handleOut) - p});
    }
    return BezierPath(std::move(anchors), closed_);
}

}  // namespace engine
