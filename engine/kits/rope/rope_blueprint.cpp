/*
 * Turns a rope path into evenly spaced particles. The path is first sampled finely to measure its
 * length, then the particles are placed by walking those samples at equal distances and blending
 * the control points' mass, thickness, color and normal. The work finishes inside generate, so the
 * job it returns is already done.
 */
#include "engine/kits/rope/rope_blueprint.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Samples per Bezier segment for measuring arc length; plenty for the gentle curves of cords.
constexpr int kSamplesPerSegment = 32;

struct Sample {
    Vec3 position;
    float distance;  // along the path
    int segment;
    float t;  // within the segment
};

std::vector<Sample> sampleArc(const RopePath& path) {
    std::vector<Sample> samples;
    const int segments = path.segmentCount();
    float distance = 0;
    for (int s = 0; s < segments; ++s) {
        // Later segments skip k = 0, since that point is the end of the segment before. Two
        // segments give 33 + 32 = 65 samples.
        for (int k = (s == 0 ? 0 : 1); k <= kSamplesPerSegment; ++k) {
            const float t = static_cast<float>(k) / kSamplesPerSegment;
            const Vec3 p = path.evaluate(s, t);
            if (!samples.empty())
                distance += glm::length(p - samples.back().position);
            samples.push_back({p, distance, s, t});
        }
    }
    return samples;
}

float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

std::shared_ptr<RopeGenerationJob> RopeBlueprint::generate() {
    auto job = std::make_shared<RopeGenerationJob>();
    positions_.clear();
    invMasses_.clear();
    radii_.clear();
    colors_.clear();
    normals_.clear();
    restLength_ = 0;
    pathLength_ = 0;
    ++version_;

    const std::vector<Sample> samples = sampleArc(path_);
    if (!samples.empty()) {
        pathLength_ = finiteOr(samples.back().distance, 0.0f);
        // A path of 2 m at 10 per metre wants 20 segments, giving 21 particles 0.1 m apart.
        // Subtracting 1e-4 keeps rounding noise such as 20.00001 from adding a segment. A
        // resolution that is not finite counts as 0 and gives one segment.
        const float wanted = pathLength_ * finiteOr(resolution_, 0.0f);
        int segments = wanted > 1.0f ? static_cast<int>(std::ceil(wanted - 1e-4f)) : 1;
        segments = std::clamp(segments, 1, kMaxParticles - 1);
        restLength_ = pathLength_ / static_cast<float>(segments);

        const auto& cps = path_.controlPoints();
        std::size_t at = 0;
        for (int i = 0; i <= segments; ++i) {
            const float d = restLength_ * static_cast<float>(i);
            // Distances only grow with i, so `at` never has to move back and the samples are
            // walked once.
            while (at + 1 < samples.size() && samples[at + 1].distance < d)
                ++at;
            Sample here = samples.back();
            if (i == 0) {
                here = samples.front();
            } else if (i < segments && at + 1 < samples.size()) {
                const Sample& a = samples[at];
                const Sample& b = samples[at + 1];
                const float span = b.distance - a.distance;
                const float f = span > 0 ? (d - a.distance) / span : 0.0f;
                here.position = glm::mix(a.position, b.position, f);
                here.segment = b.segment;
                // When a and b lie in different segments, a is the shared joint, where b's segment
                // has t = 0. Blending from a.t = 1 would pick up the wrong control points' values.
                here.t = a.segment == b.segment ? glm::mix(a.t, b.t, f) : b.t * f;
            }
            const RopeControlPoint& c0 = cps[static_cast<std::size_t>(here.segment)];
            const RopeControlPoint& c1 = cps[static_cast<std::size_t>(here.segment) + 1];
            const float mass = glm::mix(c0.mass, c1.mass, here.t);
            positions_.push_back(here.position);
            // A mass of zero or less becomes inverse mass 0, which also avoids dividing by zero.
            invMasses_.push_back(mass > 0 ? 1.0f / mass : 0.0f);
            radii_.push_back(std::max(0.0f, glm::mix(c0.thickness, c1.thickness, here.t)) * 0.5f);
            colors_.push_back(glm::mix(c0.color, c1.color, here.t));
            normals_.push_back(glm::mix(c0.normal, c1.normal, here.t));
        }
    }
    job->particleCount_ = activeParticleCount();
    job->done_ = true;
    return job;
}

}  // namespace engine
