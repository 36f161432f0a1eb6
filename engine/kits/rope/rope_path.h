#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

/// One control point of a rope's path, in the rope object's local space. The tangents are
/// offsets from the point (Bezier handles): the path arrives along `inTangent`'s side and leaves
/// towards `outTangent`. Mass, thickness, phase and colour are handed to the particles made
/// near the point.
struct RopeControlPoint {
    Vec3 position{0, 0, 0};
    Vec3 inTangent{0, 0, 0};
    Vec3 outTangent{0, 0, 0};
    /// Which way the rope's cross-section is turned here (its "up"); need not be unit.
    Vec3 normal{0, 1, 0};
    /// Kilograms per particle; 0 makes the particles immovable except by pins.
    float mass = 0.1f;
    /// Kept for content; the particles carry no orientation.
    float rotationalMass = 0.1f;
    /// Metres across the rope: particles collide as spheres of half this diameter.
    float thickness = 0.1f;
    /// Collision group of the particles; kept for content.
    int phase = 0;
    Color color{1, 1, 1, 1};
    std::string name;
};

/// The path a rope blueprint is generated along: a chain of cubic Bezier segments through its
/// control points. Edits gather up; flushEvents tells the listeners of onChanged once.
class RopePath {
  public:
    const std::vector<RopeControlPoint>& controlPoints() const { return points_; }
    int controlPointCount() const { return static_cast<int>(points_.size()); }

    void clear();
    void addControlPoint(const Vec3& position, const Vec3& inTangent, const Vec3& outTangent,
                         const Vec3& normal, float mass, float rotationalMass, float thickness,
                         int phase, const Color& color, std::string name);
    void addControlPoint(RopeControlPoint point);

    /// True while there are edits that flushEvents has not announced.
    bool hasPendingChanges() const { return pending_; }
    /// Fires onChanged once if anything changed since the last flush.
    void flushEvents();
    Event<>& onChanged() { return changed_; }

    /// Segments between consecutive control points (0 with fewer than two).
    int segmentCount() const;
    /// The point at `t` in 0..1 along one segment.
    Vec3 evaluate(int segment, float t) const;

  private:
    std::vector<RopeControlPoint> points_;
    bool pending_ = false;
    Event<> changed_;
};

}  // namespace engine
