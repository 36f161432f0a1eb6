#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// One level below a texture's full size: width * height * 4 bytes, RGBA.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// The levels below an RGBA image of `width` x `height` (each half the one above, down to 1 x 1),
/// each texel the mean of the 2 x 2 (or, once a side is 1, 2 x 1) texels above it, rounded as
/// a bilinear sample halfway between them is: each row's pair first, halves up, then the rows.
/// Only for sides that are powers of two, where every texel has exactly those; empty for any
/// other size, or for a 1 x 1 image, which has no levels below it.
std::vector<MipLevel> halvedLevels(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
