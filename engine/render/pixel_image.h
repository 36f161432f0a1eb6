#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Pixels made at run time (a font's glyph atlas). The drawing backend uploads them the first
/// time they are drawn and again whenever `version` changes. Rows are stored bottom row first,
/// so texture coordinate v = 0 is the bottom edge, as for every texture of the engine.
struct PixelImage {
    int width = 0;
    int height = 0;
    /// 1: coverage only (drawn as the alpha of the vertex colour); 4: RGBA.
    int channels = 1;
    std::vector<std::uint8_t> pixels;  // width * height * channels bytes
    std::uint64_t version = 0;
};

}  // namespace engine
