#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// 16-bit PCM as a WAV file holds it: interleaved samples, one per channel per frame.
struct PcmSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

/// Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo, at any rate. Chunks other than "fmt "
/// and "data" are skipped. Anything else gives the reason it cannot be played, in a few words.
std::variant<PcmSound, std::string> parseWav(std::span<const std::uint8_t> bytes);

/// The RIFF/WAVE bytes of `sound` (the header and one data chunk).
std::vector<std::uint8_t> wavBytes(const PcmSound& sound);

}  // namespace engine
