/*
 * Measures finished 16-bit sounds and lays the figures out as a text table. Each row comes from a
 * fresh measurement, and the last line totals the sounds and their size as WAV files.
 */
#include "tools/sfx/sound_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/sfx/sample_format.h"

namespace sfx {
namespace {

// Only printed, never written into a sound, so libm's last bit does not matter here.
double decibels(double share) {
    // Silence gets a floor of -120, since log10(0) is minus infinity; a share of 0.5 gives about
    // -6.0.
    return share > 0.0 ? 20.0 * std::log10(share) : -120.0;
}

}  // namespace

SoundStats measure(const Sound& sound) {
    SoundStats stats;
    stats.seconds = static_cast<double>(sound.samples.size()) / kSampleRate;
    double sumOfSquares = 0.0;
    for (std::int16_t s : sound.samples) {
        // Dividing by 32768 maps the lowest sample, -32768, to exactly -1, so the peak cannot
        // exceed 1.
        const double v = s / 32768.0;
        stats.peak = std::max(stats.peak, std::fabs(v));
        sumOfSquares += v * v;
    }
    // An empty sound keeps an RMS of 0 instead of dividing by zero.
    if (!sound.samples.empty())
        stats.rms = std::sqrt(sumOfSquares / static_cast<double>(sound.samples.size()));
    return stats;
}

std::string formatReport(const std::vector<Sound>& sounds) {
    std::string out = "sound            seconds  peak dBFS  RMS dBFS  limit s\n";
    char line[128];
    double bytes = 0.0;
    for (const Sound& sound : sounds) {
        const SoundStats stats = measure(sound);
        std::snprintf(line, sizeof line, "%-16s %7.3f  %9.1f  %8.1f  %7.1f%s\n", sound.name.c_str(),
                      stats.seconds, decibels(stats.peak), decibels(stats.rms), sound.limitSeconds,
                      sound.loops ? "  loop" : "");
        out += line;
        // encodeWav writes a 44-byte header, then two bytes per sample.
        bytes += 44.0 + 2.0 * static_cast<double>(sound.samples.size());
    }
    std::snprintf(line, sizeof line, "%zu sounds, %.0f KiB\n", sounds.size(), bytes / 1024.0);
    out += line;
    return out;
}

}  // namespace sfx
