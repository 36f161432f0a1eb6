#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/kits/path/bezier_path.h"

namespace engine {

/// What a time or distance beyond the ends of a path means.
enum class EndOfPath {
    /// Past the end wraps to the start (and before the start to the end): t - floor(t).
    Loop = 0,
    /// Past the end runs back toward the start, and so on (ping-pong).
    Reverse = 1,
    /// Held at the nearest end.
    Stop = 2,
};

/// A Bezier path sampled into vertices an even `spacing` apart (the last step of an open path
/// may be shorter), in world space, with a tangent and a normal at each vertex. Distances are
/// metres along the vertex polyline from the first vertex; a time is a distance over the length
/// (0 at the start, 1 at the end). A closed path repeats its first vertex at the end, so every
/// step runs from vertex i to i + 1.
///
/// Rotations turn +Z to the path's forward direction with +Y toward the path's normal; normals
/// lean toward `up` (+Y unless told), each at right angles to its tangent.
class VertexPath {
  public:
    VertexPath() = default;
    /// Samples `path` (points in the space that `localToWorld` maps to world space) every
    /// `spacing` metres of world space. `up` is given in the path's own space. `accuracy` is the
    /// number of curve steps per spacing used to measure the curve (higher: slower, closer).
    VertexPath(const BezierPath& path, float spacing, const Mat4& localToWorld = Mat4(1.0f),
               const Vec3& up = kUp, int accuracy = 10);

    /// Metres from the first vertex to the last along the vertices.
    float length() const { return length_; }
    bool closed() const { return closed_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    /// Unit forward directions, one per vertex.
    const std::vector<Vec3>& tangents() const { return tangents_; }
    /// Unit normals, one per vertex, each at right angles to its tangent.
    const std::vector<Vec3>& normals() const { return normals_; }
    /// Distance of each vertex from the first (0 first, length() last).
    const std::vector<float>& cumulativeLengths() const { return cumulative_; }
    /// Time of each vertex (0 first, 1 last).
    float timeAtVertex(int index) const;

    Vec3 getPointAtTime(float t, EndOfPath end = EndOfPath::Loop) const;
    Vec3 getPointAtDistance(float d, EndOfPath end = EndOfPath::Loop) const;
    /// Unit forward direction.
    Vec3 getDirectionAtTime(float t, EndOfPath end = EndOfPath::Loop) const;
    Vec3 getDirectionAtDistance(float d, EndOfPath end = EndOfPath::Loop) const;
    /// Unit normal (the path's up).
    Vec3 getNormalAtTime(float t, EndOfPath end = EndOfPath::Loop) const;
    Vec3 getNormalAtDistance(float d, EndOfPath end = EndOfPath::Loop) const;
    /// +Z along the path, +Y along its normal.
    Quat getRotationAtTime(float t, EndOfPath end = EndOfPath::Loop) const;
    Quat getRotationAtDistance(float d, EndOfPath end = EndOfPath::Loop) const;

    /// The point of the vertex polyline nearest to `point`.
    Vec3 getClosestPointOnPath(const Vec3& point) const;
    /// Distance along the path of the nearest point (0..length()).
    float getClosestDistanceAlongPath(const Vec3& point) const;
    /// Time of the nearest point (0..1).
    float getClosestTimeOnPath(const Vec3& point) const;

  private:
    /// Between vertex `index` and the next, `fraction` of the way.
    struct Place {
        int index = 0;
        float fraction = 0.0f;
    };
    Place placeAtTime(float t, EndOfPath end) const;
    Place closestPlace(const Vec3& point) const;
    void sample(const BezierPath& world, float spacing, int accuracy, const Vec3& up);
    void computeFrames(const BezierPath& world, const std::vector<float>& params, const Vec3& up);

    std::vector<Vec3> vertices_;
    std::vector<Vec3> tangents_;
    std::vector<Vec3> normals_;
    std::vector<float> cumulative_;
    float length_ = 0.0f;
    bool closed_ = false;
};

}  // namespace engine
