/*
 * Scales a mix's peak and ramps its ends, both in place, and rounds it to 16-bit samples.
 */
#include "tools/sfx/mastering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tools/sfx/sample_format.h"

namespace sfx {

void normalisePeak(std::vector<double>& mix, double peak) {
    double loudest = 0.0;
    for (double v : mix)
        loudest = std::max(loudest, std::fabs(v));
    // Silence would divide by zero below.
    if (loudest == 0.0)
        return;
    const double scale = peak / loudest;
    for (double& v : mix)
        v *= scale;
}

void fadeEdges(std::vector<double>& mix, double seconds) {
    // At most half the mix, so the two ramps never overlap in a short sound.
    const std::size_t ramp =
        std::min(static_cast<std::size_t>(seconds * kSampleRate), mix.size() / 2);
    for (std::size_t i = 0; i < ramp; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(ramp);
        mix[i] *= gain;
        mix[mix.size() - 1 - i] *= gain;
    }
}

std::vector<std::int16_t> toPcm16(const std::vector<double>& mix) {
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix) {
        // 1.0 gives 32767 and -1.0 gives -32767; clamping first keeps the cast in range.
        const double scaled = std::floor(std::clamp(v, -1.0, 1.0) * 32767.0 + 0.5);
        samples.push_back(static_cast<std::int16_t>(scaled));
    }
    return samples;
}

}  // namespace sfx
