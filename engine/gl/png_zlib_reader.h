#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gl/png_file.h"

namespace engine {

/// The common kind of PNG, 8-bit RGBA or RGB without interlacing, decoded with zlib's inflate
/// straight into bottom-row-first RGBA (RGB gets an opaque alpha). Nothing for any other kind,
/// or for a file that is damaged, so the caller can hand it to a decoder that knows them all.
std::optional<RgbaImage> readPlainPngWithZlib(const std::vector<std::uint8_t>& file);

}  // namespace engine
