#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One anchor of a Bezier path: the point the path passes through and its two handles, each
/// given relative to the anchor. The curve leaves the anchor toward `handleOut` and arrives from
/// the side of `handleIn`.
struct BezierAnchor {
    Vec3 position{0, 0, 0};
    Vec3 handleIn{0, 0, 0};
    Vec3 handleOut{0, 0, 0};
};

/// How a path's handles are set: as given, or worked out from the neighbouring anchors so that
/// the path passes smoothly through every anchor.
enum class ControlMode { Free = 0, Automatic = 1 };

/// A chain of cubic Bezier segments through anchors, open (n - 1 segments) or closed (n
/// segments, the last one back to the first anchor). Plain data in whatever space its points are
/// given; VertexPath samples it evenly.
class BezierPath {
  public:
    BezierPath() = default;
    BezierPath(std::vector<BezierAnchor> anchors, bool closed)
        : anchors_(std::move(anchors)), closed_(closed) {}
    /// Through `points` with automatic handles of `handleLength` (see setAutomaticHandles).
    static BezierPath through(const std::vector<Vec3>& points, bool closed,
                              float handleLength = 0.3f);

    const std::vector<BezierAnchor>& anchors() const { return anchors_; }
    bool closed() const { return closed_; }
    /// Open: anchors - 1; closed: anchors (0 with fewer than two anchors).
    int segmentCount() const;

    /// Segment i's control points: its start anchor, that anchor's out handle, the end anchor's
    /// in handle, the end anchor (absolute positions).
    std::array<Vec3, 4> segmentPoints(int segment) const;
    /// The point at `t` in 0..1 along one segment.
    Vec3 evaluate(int segment, float t) const;
    /// The derivative (velocity) at `t` along one segment; zero where a handle sits on its anchor.
    Vec3 derivative(int segment, float t) const;

    /// Sets every handle so the path runs smoothly through the anchors: each anchor's handles lie
    /// along the direction that halves the angle between its neighbours, each as long as
    /// `handleLength` times the distance to the neighbour on its side. The ends of an open path
    /// point their one handle toward their neighbour.
    void setAutomaticHandles(float handleLength = 0.3f);

    /// The same path with every anchor and handle moved by `transform` (a Bezier curve maps
    /// exactly under an affine transform).
    BezierPath transformed(const Mat4& transform) const;

  private:
    std::vector<BezierAnchor> anchors_;
    bool closed_ = false;
};

}  // namespace engine
