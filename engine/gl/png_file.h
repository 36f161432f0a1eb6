#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Writes `rgba` (width * height * 4 bytes, top row first) as a PNG file; false when the file
/// cannot be written or the sizes do not match.
bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

/// Pixels read from an image file, four channels, bottom row first (v = 0 at the bottom, as the
/// engine's textures are).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// Reads a PNG (or any format stb_image knows) as RGBA; nothing, with `error` set, when it cannot.
std::optional<RgbaImage> readImageFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
