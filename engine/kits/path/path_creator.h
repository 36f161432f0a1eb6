#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/kits/path/bezier_path.h"
#include "engine/kits/path/path_builds.h"
#include "engine/kits/path/vertex_path.h"

namespace engine {

/// A Bezier path placed in the scene: its anchors are in the local space of this object's node,
/// and `path()` is the evenly sampled path in world space, rebuilt when the anchors or settings
/// change or the node moves.
///
///     const VertexPath& road = pathCreator->path();
///     node.setPositionAndRotation(road.getPointAtTime(t), road.getRotationAtTime(t));
class PathCreator : public Component {
  public:
    /// Anchors with their handles (local space). In Automatic mode the handles are replaced.
    const std::vector<BezierAnchor>& anchors() const { return anchors_; }
    void setAnchors(std::vector<BezierAnchor> anchors);
    /// Anchors at `points` with no handles of their own (local space).
    void setPoints(const std::vector<Vec3>& points);
    bool closed() const { return closed_; }
    void setClosed(bool closed);
    /// Default Automatic: smooth handles worked out from the anchors.
    ControlMode controlMode() const { return controlMode_; }
    void setControlMode(ControlMode mode);
    /// Automatic handles as a fraction of the distance to each neighbour (default 0.3).
    float autoHandleLength() const { return autoHandleLength_; }
    void setAutoHandleLength(float fraction);
    /// Metres between vertices of the sampled path (default 0.1; at least 0.01).
    float spacing() const { return spacing_; }
    void setSpacing(float metres);
    /// The direction the path's normals lean toward, in local space (default +Y).
    const Vec3& up() const { return up_; }
    void setUp(const Vec3& up);

    /// The Bezier path in local space, handles as the control mode sets them.
    const BezierPath& bezierPath() const;
    /// The sampled path in world space.
    const VertexPath& path() const;
    /// Rebuilds now (e.g. after changing the node in a way that does not move it).
    void notifyPathModified();
    /// Bumped every time the sampled path is rebuilt, so users can tell it changed.
    std::uint64_t version() const;
    /// What the sampled path is made from now: the anchors, settings and the node's pose.
    PathBuilds::PathInputs inputs() const;

  private:
    void refresh() const;

    std::vector<BezierAnchor> anchors_;
    bool closed_ = false;
    ControlMode controlMode_ = ControlMode::Automatic;
    float autoHandleLength_ = 0.3f;
    float spacing_ = 0.1f;
    Vec3 up_{0, 1, 0};

    mutable bool dirty_ = true;
    mutable BezierPath bezier_;
    mutable VertexPath path_;
    mutable Mat4 builtFor_{0.0f};
    mutable std::uint64_t version_ = 0;
};

}  // namespace engine
