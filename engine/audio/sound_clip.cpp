/*
 * Turns decoded 16-bit samples into interleaved stereo floats at a requested rate by walking the
 * output frames and blending the two input frames around each position.
 */
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoundClip toClip(const PcmSound& sound, int sampleRate) {
    SoundClip clip;
    clip.sampleRate = sampleRate;
    const std::size_t inFrames = sound.frameCount();
    if (inFrames == 0 || sound.sampleRate <= 0 || sampleRate <= 0)
        return clip;
    const auto channel = [&](std::size_t frame, int side) {
        const std::size_t c = sound.channels == 2 ? static_cast<std::size_t>(side) : 0;
        return static_cast<float>(sound.samples[frame * sound.channels + c]) / 32768.0f;
    };
    const double step = static_cast<double>(sound.sampleRate) / sampleRate;
    // Rounding up keeps the last partial step, and the 1e-9 stops rounding error in an exact ratio
    // from adding a frame: 100 frames at 22050 Hz become 200 at 44100.
    const auto outFrames =
        static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) / step - 1e-9));
    clip.frames.resize(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto first = static_cast<std::size_t>(at);
        // The last input frame has no successor, so it blends with itself.
        const std::size_t next = std::min(first + 1, inFrames - 1);
        const auto t = static_cast<float>(at - static_cast<double>(first));
        for (int side = 0; side < 2; ++side)
            clip.frames[i * 2 + side] =
                channel(first, side) + (channel(next, side) - channel(first, side)) * t;
    }
    return clip;
}

}  // namespace engine
