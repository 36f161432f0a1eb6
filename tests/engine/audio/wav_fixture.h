#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/audio/wav_file.h"

namespace audio_testing {

/// `frames` mono frames at `rate`, each `value`: a level that is easy to find in a mix.
inline engine::PcmSound steady(std::size_t frames, std::int16_t value, int rate = 22050) {
    return {rate, 1, std::vector<std::int16_t>(frames, value)};
}

inline void writeWav(const std::filesystem::path& file, const engine::PcmSound& sound) {
    const std::vector<std::uint8_t> bytes = engine::wavBytes(sound);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

/// A short quiet sound under each name in `folder`, for runs that only count what was played.
template <class Names>
void writeSounds(const std::filesystem::path& folder, const Names& names) {
    std::filesystem::create_directories(folder);
    for (const auto& name : names)
        writeWav(folder / (std::string(name) + ".wav"), steady(441, 1000));
}

}  // namespace audio_testing
