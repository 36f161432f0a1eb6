#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui_sprites {

/// A sprite's place in the atlas picture, its corner at the top left (picture rows).
struct AtlasSlot {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// Pixels kept unstretched on every edge when the sprite is nine-sliced; 0 for none.
    int border = 0;
};

struct AtlasLayout {
    int width = 0;
    int height = 0;
    /// In the order the sprites were given.
    std::vector<AtlasSlot> slots;
};

/// Packs the sprites (their x and y are ignored) in rows, tallest first, `padding` pixels apart
/// and from the edges. Throws std::runtime_error when they do not fit.
AtlasLayout packInRows(std::vector<AtlasSlot> sprites, int width, int height, int padding);

/// The atlas file: each slot's rectangle measured from the picture's lower-left corner, as the
/// engine reads it.
std::string atlasJson(const AtlasLayout& layout, std::string_view textureName);

}  // namespace ui_sprites
