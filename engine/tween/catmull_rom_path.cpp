/*
 * Turns control points into a polyline with a running length at each sample, then answers position
 * queries by distance. The constructor fills both arrays in step, and pointAt searches the lengths
 * to find which two samples to blend.
 */
#include "engine/tween/catmull_rom_path.h"

#include <algorithm>

namespace engine {

namespace {

// Blends from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents there.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

CatmullRomPath::CatmullRomPath(const std::vector<Vec3>& points, int samplesPerSegment) {
    if (points.empty())
        return;
    const int resolution = std::max(samplesPerSegment, 1);
    const std::size_t n = points.size();
    const auto at = [&](std::ptrdiff_t i) -> Vec3 {
        // Mirror the neighbour past each end so the curve leaves and arrives straight.
        if (i < 0)
            return n > 1 ? 2.0f * points[0] - points[1] : points[0];
        if (i >= static_cast<std::ptrdiff_t>(n))
            return n > 1 ? 2.0f * points[n - 1] - points[n - 2] : points[n - 1];
        return points[static_cast<std::size_t>(i)];
    };
    // Three points at 10 samples per segment give 2 * 10 + 1 = 21 samples. A single point skips
    // the loop and leaves one sample of length 0.
    samples_.reserve((n - 1) * static_cast<std::size_t>(resolution) + 1);
    for (std::size_t s = 0; s + 1 < n; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        samples_.push_back(points[s]);
        // Starts at 1 because the given point itself was just pushed, free of rounding.
        for (int k = 1; k < resolution; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(resolution);
            samples_.push_back(catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t));
        }
    }
    samples_.push_back(points.back());

    lengths_.reserve(samples_.size());
    float total = 0.0f;
    lengths_.push_back(0.0f);
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        total += glm::length(samples_[i] - samples_[i - 1]);
        lengths_.push_back(total);
    }
}

Vec3 CatmullRomPath::pointAt(float fraction) const {
    if (samples_.empty())
        return Vec3(0.0f);
    if (fraction >= 1.0f)
        return samples_.back();
    const float total = length();
    // The negated test also sends NaN to the start. A zero total means there is no distance to
    // divide up.
    if (!(fraction > 0.0f) || total <= 0.0f)
        return samples_.front();
    const float distance = fraction * total;
    // First sample at or beyond the distance; the piece before it holds the point.
    const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
    // At least 1, so that i - 1 is valid. With lengths 0, 2, 6 and fraction 0.5, the distance 3
    // finds index 2, and t is (3 - 2) / 4 = 0.25.
    const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - lengths_.begin(), 1));
    const float pieceStart = lengths_[i - 1];
    const float piece = lengths_[i] - pieceStart;
    // Coinciding samples make a piece of zero length, which must not be divided by.
    const float t = piece > 0.0f ? (distance - pieceStart) / piece : 0.0f;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * t;
}

}  // namespace engine
