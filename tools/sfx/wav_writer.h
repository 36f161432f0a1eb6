#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

/// A RIFF WAVE file of 16-bit PCM at the tools' rate and channel count, built byte by byte
/// (little-endian whatever the machine), so the bytes are the same everywhere.
std::string encodeWav(const std::vector<std::int16_t>& samples);

/// Writes `bytes` to `file`; throws std::runtime_error when it cannot.
void writeBytes(const std::string& bytes, const std::filesystem::path& file);

}  // namespace sfx
