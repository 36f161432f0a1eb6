#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

/// The folder under the content folder the sounds go in.
inline constexpr const char* kAudioFolder = "Audio";
/// The music's name; the one sound that loops.
inline constexpr const char* kMusicLoopName = "music_loop";
inline constexpr double kMusicLimitSeconds = 8.0;

/// A finished sound, ready to write.
struct Sound {
    std::string name;
    double limitSeconds = 0.0;
    bool loops = false;
    std::vector<std::int16_t> samples;
};

/// Every effect, then the music loop.
std::vector<Sound> synthesiseSounds();

/// Writes each sound as <contentDir>/Audio/<name>.wav, making the folder if needed.
void writeSounds(const std::vector<Sound>& sounds, const std::filesystem::path& contentDir);

}  // namespace sfx
