#pragma once

namespace engine {

/// What an output plays: interleaved 16-bit frames of `channels` samples at `sampleRate`.
struct AudioFormat {
    int sampleRate = 44100;
    int channels = 2;
    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

}  // namespace engine
