#include "engine/gl/mip_chain.h"

#include <cstddef>

namespace engine {

namespace {

bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

/// The texel a bilinear sample halfway between `a` and `b` gives on Mesa's software driver: its
/// 8-bit blend rounds half up. Blending each row's pair, then the two rows, as it does, makes
/// the levels its own glGenerateMipmap makes, to the bit, so pictures stay as they were.
unsigned halfway(unsigned a, unsigned b) {
    return (a + b + 1) / 2;
}

MipLevel halved(int width, int height, const std::uint8_t* above) {
    MipLevel level;
    level.width = width > 1 ? width / 2 : 1;
    level.height = height > 1 ? height / 2 : 1;
    level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
    // A side already 1 texel wide is not halved: its texel stands for both of a pair.
    const std::size_t nextColumn = width > 1 ? 4 : 0;
    const std::size_t nextRow = height > 1 ? static_cast<std::size_t>(width) * 4 : 0;
    std::uint8_t* out = level.rgba.data();
    for (int y = 0; y < level.height; ++y) {
        const std::uint8_t* row =
            above + static_cast<std::size_t>(height > 1 ? 2 * y : y) * width * 4;
        for (int x = 0; x < level.width; ++x) {
            const std::uint8_t* texel = row + static_cast<std::size_t>(width > 1 ? 2 * x : x) * 4;
            for (int c = 0; c < 4; ++c) {
                const unsigned low = halfway(texel[c], texel[nextColumn + c]);
                const unsigned high = halfway(texel[nextRow + c], texel[nextRow + nextColumn + c]);
                *out++ = static_cast<std::uint8_t>(halfway(low, high));
            }
        }
    }
    return level;
}

}  // namespace

std::vector<MipLevel> halvedLevels(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<MipLevel> levels;
    if (!powerOfTwo(width) || !powerOfTwo(height) ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return levels;
    int count = 0;
    for (int w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        ++count;
    levels.reserve(static_cast<std::size_t>(count));
    const std::uint8_t* above = rgba.data();
    while (width > 1 || height > 1) {
        levels.push_back(halved(width, height, above));
        width = levels.back().width;
        height = levels.back().height;
        above = levels.back().rgba.data();
    }
    return levels;
}

}  // namespace engine
