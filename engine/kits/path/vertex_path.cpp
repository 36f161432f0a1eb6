/*
 * Turns a Bezier path into an evenly spaced polyline and answers queries on it. The constructor
 * moves the path to world space, sample() places the vertices and measures them, and
 * computeFrames() adds tangents and normals; the four per-vertex arrays stay the same length.
 * Queries by time or distance go through placeAtTime(), nearest-point queries through
 * closestPlace(), and both yield a vertex index plus a fraction by which the arrays are
 * interpolated.
 */
#include "engine/kits/path/vertex_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// The fallback is returned exactly as given, so callers can pass a zero vector and compare against
// it to detect a degenerate input.
Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-9f ? v / len : fallback;
}

/// `v` with its part along the unit vector `axis` removed, normalised; zero when v lies along
/// the axis.
Vec3 perpendicular(const Vec3& v, const Vec3& axis) {
    return unitOr(v - glm::dot(v, axis) * axis, Vec3(0, 0, 0));
}

}  // namespace

VertexPath::VertexPath(const BezierPath& path, float spacing, const Mat4& localToWorld,
                       const Vec3& up, int accuracy)
    : closed_(path.closed()) {
    // Transforming before sampling makes `spacing` count in world metres even when the matrix
    // scales. `up` is a direction, hence w = 0, which leaves out the translation.
    const BezierPath world = path.transformed(localToWorld);
    const Vec3 worldUp = unitOr(Vec3(localToWorld * Vec4(up, 0.0f)), kUp);
    spacing = std::max(spacing, 1e-3f);
    accuracy = std::max(accuracy, 1);
    // One anchor without a segment becomes a single vertex with a default frame and length 0; no
    // anchors leave the arrays empty. The queries handle both cases separately.
    if (world.segmentCount() == 0) {
        if (!world.anchors().empty()) {
            vertices_ = {world.anchors().front().position};
            tangents_ = {kForward};
            normals_ = {worldUp};
            cumulative_ = {0.0f};
        }
        return;
    }
    sample(world, spacing, accuracy, worldUp);
}

// Expects at least one segment and leaves at least two vertices, which computeFrames() relies on
// when it reads a neighbour.
void VertexPath::sample(const BezierPath& world, float spacing, int accuracy, const Vec3& up) {
    // Walk each segment in small curve steps, dropping a vertex every `spacing` metres.
    std::vector<float> params;  // segment index + t, per vertex
    Vec3 previous = world.evaluate(0, 0.0f);
    float previousParam = 0.0f;
    float sinceLast = 0.0f;
    vertices_.push_back(previous);
    params.push_back(0.0f);
    const int segments = world.segmentCount();
    for (int s = 0; s < segments; ++s) {
        const auto p = world.segmentPoints(s);
        const float net =
            glm::length(p[1] - p[0]) + glm::length(p[2] - p[1]) + glm::length(p[3] - p[2]);
        // The control polygon is never shorter than the curve and the straight chord never longer,
        // so their mean is a fair length estimate. At 5 m, spacing 0.1 and accuracy 10 this gives
        // 500 steps; very short segments still get 4.
        const float estimate = (net + glm::length(p[3] - p[0])) * 0.5f;
        const int steps = std::max(4, static_cast<int>(std::ceil(estimate / spacing * accuracy)));
        for (int j = 1; j <= steps; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(steps);
            const Vec3 point = world.evaluate(s, t);
            const float param = static_cast<float>(s) + t;
            float step = glm::length(point - previous);
            // One curve step can pass several vertex positions, hence a loop. With spacing 1, 0.7
            // m already walked and a step of 0.5, f is 0.3 / 0.5 = 0.6; the vertex goes there and
            // the remaining 0.2 counts toward the next one. The curve parameter is interpolated by
            // the same f, so the tangent can later be taken at the matching spot.
            while (sinceLast + step >= spacing && step > 0.0f) {
                const float f = (spacing - sinceLast) / step;
                previous = previous + (point - previous) * f;
                previousParam = previousParam + (param - previousParam) * f;
                vertices_.push_back(previous);
                params.push_back(previousParam);
                sinceLast = 0.0f;
                step = glm::length(point - previous);
            }
            sinceLast += step;
            previous = point;
            previousParam = param;
        }
    }
    // The end: a last, shorter step, or the last vertex moved onto the end when it nearly is.
    const Vec3 end = world.evaluate(segments - 1, 1.0f);
    const float endParam = static_cast<float>(segments);
    // A remainder of up to a thousandth of the spacing would make a tiny last step, so the last
    // vertex is moved instead. A lone start vertex always gets a partner, since moving it would
    // leave no step at all.
    if (sinceLast > spacing * 1e-3f || vertices_.size() == 1) {
        vertices_.push_back(end);
        params.push_back(endParam);
    } else {
        vertices_.back() = end;
        params.back() = endParam;
    }
    if (closed_)
        vertices_.back() = vertices_.front();  // exactly the same point

    // Measured after the end vertex is settled, and along the straight steps, so that distances
    // match the polyline the queries interpolate.
    cumulative_.resize(vertices_.size());
    cumulative_[0] = 0.0f;
    for (std::size_t i = 1; i < vertices_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(vertices_[i] - vertices_[i - 1]);
    length_ = cumulative_.back();
    computeFrames(world, params, up);
}

void VertexPath::computeFrames(const BezierPath& world, const std::vector<float>& params,
                               const Vec3& up) {
    const std::size_t n = vertices_.size();
    const int segments = world.segmentCount();
    tangents_.resize(n);
    normals_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The whole part of the parameter is the segment and the rest is t: 2.4 means segment 2 at
        // 0.4. The very end of three segments is 3.0, which the clamp turns into segment 2 at t =
        // 1.
        const int s = std::min(static_cast<int>(params[i]), segments - 1);
        const float t = params[i] - static_cast<float>(s);
        Vec3 chord = i + 1 < n ? vertices_[i + 1] - vertices_[i] : vertices_[i] - vertices_[i - 1];
        if (closed_ && i + 1 == n)
            chord = vertices_[1] - vertices_[0];
        // The derivative can vanish, for instance where a handle has no length; the direction to
        // the neighbouring vertex then stands in.
        tangents_[i] = unitOr(world.derivative(s, t), unitOr(chord, kForward));
    }
    // The repeated vertex takes the first tangent, so the frame does not jump at the seam of a
    // closed path.
    if (closed_)
        tangents_[n - 1] = tangents_[0];
    // Seeds the loop below for a path that starts out along `up`, where there is no earlier normal
    // to carry on.
    Vec3 previousNormal = perpendicular(up, tangents_[0]);
    if (previousNormal == Vec3(0, 0, 0))
        previousNormal = perpendicular(kRight, tangents_[0]);
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 normal = perpendicular(up, tangents_[i]);
        if (normal == Vec3(0, 0, 0))  // running along `up`: keep turning the last normal
            normal = perpendicular(previousNormal, tangents_[i]);
        if (normal == Vec3(0, 0, 0))
            normal = perpendicular(kRight, tangents_[i]);
        normals_[i] = normal;
        previousNormal = normal;
    }
}

float VertexPath::timeAtVertex(int index) const {
    if (length_ <= 0.0f || index < 0 || index >= vertexCount())
        return 0.0f;
    return cumulative_[static_cast<std::size_t>(index)] / length_;
}

// Maps any time to a step of the polyline. Paths without length and non-finite times land on the
// start; with two or more vertices the index stays at most n - 2, so callers can read index + 1.
VertexPath::Place VertexPath::placeAtTime(float t, EndOfPath end) const {
    const int n = vertexCount();
    if (n < 2 || length_ <= 0.0f || !std::isfinite(t))
        return {0, 0.0f};
    switch (end) {
        case EndOfPath::Loop:
            // A time from 0 to 1 is left alone, so exactly 1 stays at the end instead of wrapping
            // to 0. Beyond that, 1.25 becomes 0.25 and -0.25 becomes 0.75.
            if (t < 0.0f || t > 1.0f)
                t -= std::floor(t);
            break;
        case EndOfPath::Reverse: {
            if (t < 0.0f || t > 1.0f) {
                // Folds into a period of 2 and mirrors the second half: 1.25 becomes 0.75, and
                // -0.25 becomes 1.75 and then 0.25.
                t -= 2.0f * std::floor(t * 0.5f);  // 0..2
                if (t > 1.0f)
                    t = 2.0f - t;
            }
            break;
        }
        case EndOfPath::Stop:
            t = std::clamp(t, 0.0f, 1.0f);
            break;
    }
    const float d = t * length_;
    // Finds the last vertex at or before `d`. With lengths 0, 1, 2 a distance of 1.5 gives index 1
    // and fraction 0.5; a distance of 2 gives index 2, clamped to 1 with fraction 1.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    int i = static_cast<int>(it - cumulative_.begin()) - 1;
    i = std::clamp(i, 0, n - 2);
    const float a = cumulative_[static_cast<std::size_t>(i)];
    const float b = cumulative_[static_cast<std::size_t>(i) + 1];
    const float f = b > a ? std::clamp((d - a) / (b - a), 0.0f, 1.0f) : 0.0f;
    return {i, f};
}

Vec3 VertexPath::getPointAtTime(float t, EndOfPath end) const {
    if (vertices_.empty())
        return Vec3(0, 0, 0);
    const Place p = placeAtTime(t, end);
    if (vertexCount() < 2)
        return vertices_[0];
    const auto i = static_cast<std::size_t>(p.index);
    return vertices_[i] + (vertices_[i + 1] - vertices_[i]) * p.fraction;
}

Vec3 VertexPath::getDirectionAtTime(float t, EndOfPath end) const {
    if (tangents_.empty())
        return kForward;
    if (vertexCount() < 2)
        return tangents_[0];
    const Place p = placeAtTime(t, end);
    const auto i = static_cast<std::size_t>(p.index);
    // A blend of two unit vectors is shorter than 1 and is zero for opposite ones; then the
    // earlier tangent is used.
    return unitOr(glm::mix(tangents_[i], tangents_[i + 1], p.fraction), tangents_[i]);
}

Vec3 VertexPath::getNormalAtTime(float t, EndOfPath end) const {
    if (normals_.empty())
        return kUp;
    if (vertexCount() < 2)
        return normals_[0];
    const Place p = placeAtTime(t, end);
    const auto i = static_cast<std::size_t>(p.index);
    return unitOr(glm::mix(normals_[i], normals_[i + 1], p.fraction), normals_[i]);
}

Quat VertexPath::getRotationAtTime(float t, EndOfPath end) const {
    return lookRotation(getDirectionAtTime(t, end), getNormalAtTime(t, end));
}

// The distance queries divide by the length and reuse the time versions, so the end rules are the
// same: 15 m on a looping 10 m path is time 1.5, which wraps to 5 m.
Vec3 VertexPath::getPointAtDistance(float d, EndOfPath end) const {
    return getPointAtTime(length_ > 0.0f ? d / length_ : 0.0f, end);
}
Vec3 VertexPath::getDirectionAtDistance(float d, EndOfPath end) const {
    return getDirectionAtTime(length_ > 0.0f ? d / length_ : 0.0f, end);
}
Vec3 VertexPath::getNormalAtDistance(float d, EndOfPath end) const {
    return getNormalAtTime(length_ > 0.0f ? d / length_ : 0.0f, end);
}
Quat VertexPath::getRotationAtDistance(float d, EndOfPath end) const {
    return getRotationAtTime(length_ > 0.0f ? d / length_ : 0.0f, end);
}

// Tests each step in turn, so the cost grows with the vertex count. Ties keep the earlier step: a
// point on the seam of a closed path reports distance 0, not the full length.
VertexPath::Place VertexPath::closestPlace(const Vec3& point) const {
    const int n = vertexCount();
    Place best;
    float bestSq = std::numeric_limits<float>::max();
    for (int i = 0; i + 1 < n; ++i) {
        const Vec3 a = vertices_[static_cast<std::size_t>(i)];
        const Vec3 ab = vertices_[static_cast<std::size_t>(i) + 1] - a;
        const float lenSq = glm::dot(ab, ab);
        // Projects onto the step and clamps to its ends. From (0,0,0) to (2,0,0), the point
        // (3,1,0) projects to 6 / 4 = 1.5, clamped to 1. Steps without length use their start.
        const float f =
            lenSq > 0.0f ? std::clamp(glm::dot(point - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
        const Vec3 off = a + ab * f - point;
        const float distSq = glm::dot(off, off);
        if (distSq < bestSq) {
            bestSq = distSq;
            best = {i, f};
        }
    }
    return best;
}

Vec3 VertexPath::getClosestPointOnPath(const Vec3& point) const {
    if (vertices_.empty())
        return Vec3(0, 0, 0);
    if (vertexCount() < 2)
        return vertices_[0];
    const Place p = closestPlace(point);
    const auto i = static_cast<std::size_t>(p.index);
    return vertices_[i] + (vertices_[i + 1] - vertices_[i]) * p.fraction;
}

float VertexPath::getClosestDistanceAlongPath(const Vec3& point) const {
    if (vertexCount() < 2)
        return 0.0f;
    const Place p = closestPlace(point);
    const auto i = static_cast<std::size_t>(p.index);
    return cumulative_[i] + (cumulative_[i + 1] - cumulative_[i]) * p.fraction;
}

float VertexPath::getClosestTimeOnPath(const Vec3& point) const {
    return length_ > 0.0f ? getClosestDistanceAlongPath(point) / length_ : 0.0f;
}

}  // namespace engine
