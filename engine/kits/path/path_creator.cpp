/*
 * Keeps the editable description of a path and turns it into sampled world-space geometry on
 * demand. The setters only store a value and raise `dirty_`; the sampling waits until
 * bezierPath(), path(), version() or notifyPathModified() calls refresh(). Several edits in a row
 * therefore cost one rebuild. The results are `mutable` so that const getters can renew them.
 */
#include "engine/kits/path/path_creator.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"

namespace engine {

void PathCreator::setAnchors(std::vector<BezierAnchor> anchors) {
    anchors_ = std::move(anchors);
    dirty_ = true;
}

void PathCreator::setPoints(const std::vector<Vec3>& points) {
    std::vector<BezierAnchor> anchors;
    anchors.reserve(points.size());
    for (const Vec3& p : points)
        anchors.push_back({p, {0, 0, 0}, {0, 0, 0}});
    setAnchors(std::move(anchors));
}

void PathCreator::setClosed(bool closed) {
    closed_ = closed;
    dirty_ = true;
}

void PathCreator::setControlMode(ControlMode mode) {
    controlMode_ = mode;
    dirty_ = true;
}

void PathCreator::setAutoHandleLength(float fraction) {
    autoHandleLength_ = fraction;
    dirty_ = true;
}

void PathCreator::setSpacing(float metres) {
    // The floor keeps the vertex count bounded: 0 or a negative value is stored as 0.01.
    spacing_ = std::max(metres, 0.01f);
    dirty_ = true;
}

void PathCreator::setUp(const Vec3& up) {
    up_ = up;
    dirty_ = true;
}

void PathCreator::notifyPathModified() {
    dirty_ = true;
    refresh();
}

std::uint64_t PathCreator::version() const {
    refresh();
    return version_;
}

const BezierPath& PathCreator::bezierPath() const {
    refresh();
    return bezier_;
}

const VertexPath& PathCreator::path() const {
    refresh();
    return path_;
}

PathBuilds::PathInputs PathCreator::inputs() const {
    return {anchors_, closed_, controlMode_,         autoHandleLength_,
            spacing_, up_,     node().localToWorld()};
}

// Moving the node raises no flag, so the matrix of the last build is compared as well. The results
// are copied into members, so references handed out earlier show the new path after a rebuild.
void PathCreator::refresh() const {
    const Mat4& localToWorld = node().localToWorld();
    if (!dirty_ && localToWorld == builtFor_)
        return;
    // A road laid out before (the same level again) is taken as it was sampled then.
    const PathBuilds::SampledPath& built = PathBuilds::of(engine()).path(inputs());
    bezier_ = built.bezier;
    path_ = built.path;
    builtFor_ = localToWorld;
    dirty_ = false;
    ++version_;
}

}  // namespace engine
