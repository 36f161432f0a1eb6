/*
 * Places sprites in a fixed-size picture and describes the result as text for the engine. Packing
 * fills rows from the top down and gives each slot its top-left corner; atlasJson then turns those
 * corners into rectangles measured from the bottom.
 */
#include "tools/ui_sprites/atlas_layout.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace ui_sprites {

namespace {

struct Row {
    int top = 0;
    int height = 0;
    int nextX = 0;
};

}  // namespace

AtlasLayout packInRows(std::vector<AtlasSlot> sprites, int width, int height, int padding) {
    // Indices are sorted rather than the sprites, so the returned slots keep the order the caller
    // gave. The stable sort leaves sprites of equal height in that order too, which keeps the
    // layout repeatable.
    std::vector<std::size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sprites[a].height > sprites[b].height;
    });

    std::vector<Row> rows;
    int nextTop = padding;
    for (std::size_t index : order) {
        AtlasSlot& s = sprites[index];
        // Takes the first row with room. Sprites come tallest first, so each open row is already
        // high enough and the width decides.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return s.height <= r.height && r.nextX + s.width + padding <= width;
        });
        if (row == rows.end()) {
            if (nextTop + s.height + padding > height || padding + s.width + padding > width)
                throw std::runtime_error("the sprite \"" + s.name + "\" does not fit in the " +
                                         std::to_string(width) + " x " + std::to_string(height) +
                                         " atlas");
            rows.push_back({nextTop, s.height, padding});
            nextTop += s.height + padding;
            // push_back may move the rows in memory, so the iterator is taken again.
            row = rows.end() - 1;
        }
        s.x = row->nextX;
        s.y = row->top;
        row->nextX += s.width + padding;
    }
    return {width, height, std::move(sprites)};
}

std::string atlasJson(const AtlasLayout& layout, std::string_view textureName) {
    std::string json =
        "// Drawn by tools/ui_sprites: change the drawing there and run `ui-sprites content`;\n"
        "// the picture and this file are written together.\n"
        "{\n  \"texture\": \"" +
        std::string(textureName) + "\",\n  \"sprites\": [\n";
    for (std::size_t i = 0; i < layout.slots.size(); ++i) {
        const AtlasSlot& s = layout.slots[i];
        // In a picture 1024 high, a slot at y = 2 with height 300 gets a bottom of 722.
        const int bottom = layout.height - s.y - s.height;
        json += "    {\"name\": \"" + s.name + "\", \"rect\": [" + std::to_string(s.x) + ", " +
                std::to_string(bottom) + ", " + std::to_string(s.width) + ", " +
                std::to_string(s.height) + "]";
        if (s.border > 0) {
            const std::string b = std::to_string(s.border);
            json += ", \"border\": [" + b + ", " + b + ", " + b + ", " + b + "]";
        }
        json += "}";
        json += i + 1 < layout.slots.size() ? ",\n" : "\n";
    }
    json += "  ]\n}\n";
    return json;
}

}  // namespace ui_sprites
