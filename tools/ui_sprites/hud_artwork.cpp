/*
 * Draws the HUD's sprites into one atlas picture, and the multiplier labels into pictures of their
 * own, then writes them all to the content folder. One table gives each sprite's name, size,
 * drawing function and border. The sizes go through the packer first, and the drawing functions
 * then fill the slots it returns. Drawing touches no output files, so the finished artwork can be
 * inspected before it is written.
 */
#include "tools/ui_sprites/hud_artwork.h"

#include <fstream>
#include <functional>
#include <stdexcept>

#include "tools/ui_sprites/hud_shapes_art.h"
#include "tools/ui_sprites/hud_text_art.h"
#include "tools/ui_sprites/png_writer.h"

namespace ui_sprites {

namespace {

// One row of the sprite table. `draw` is called with the slot's size, which packing leaves equal
// to `width` and `height`.
struct SpriteArt {
    std::string name;
    int width;
    int height;
    std::function<Picture(const Font&, int width, int height)> draw;
    int border = 0;
};

// Returns a drawing function holding copies of the pointer and the style. The text itself is not
// copied, so it must outlive the function, as the string literals in the table do.
auto lettering(const char* text, Lettering style) {
    return [=](const Font& font, int width, int height) {
        return drawLettering(font, text, width, height, style);
    };
}

/// The atlas's sprites in the order the file lists them; the game finds them by name.
std::vector<SpriteArt> atlasSprites() {
    // This one number goes both to drawPanel and into the slot's border, so changing it keeps the
    // drawing and the nine-slice edge in step.
    constexpr float kPanelCorner = 24.0f;
    constexpr int kButtonBorder = 30;
    return {
        {"ui_three", 240, 300, lettering("3", countDownLettering())},
        {"ui_two", 240, 300, lettering("2", countDownLettering())},
        {"ui_one", 240, 300, lettering("1", countDownLettering())},
        {"ui_go", 620, 280, lettering("GO!", goLettering())},
        {"one", 120, 150, lettering("1", plainLettering())},
        {"ui_gold", 96, 96, [](const Font&, int w, int h) { return drawCoin(w, h); }},
        {"ui_dollar", 128, 72, drawBanknote},
        {"ui_finger", 160, 200, [](const Font&, int w, int h) { return drawPointingHand(w, h); }},
        {"ui_nav", 480, 80, [](const Font&, int w, int h) { return drawSlideArrow(w, h); }},
        {"ui_panel", 96, 96,
         [=](const Font&, int w, int h) { return drawPanel(w, h, kPanelCorner); },
         static_cast<int>(kPanelCorner)},
        {"ui_button", 192, 80, [](const Font&, int w, int h) { return drawButton(w, h); },
         kButtonBorder},
        {"ui_bar", 96, 24, [](const Font&, int w, int h) { return drawBar(w, h); }},
        {"ui_gear", 96, 96, [](const Font&, int w, int h) { return drawGear(w, h); }},
    };
}

// Binary mode keeps each newline as a single byte on every platform.
void writeText(const std::string& text, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

HudArtwork drawHudArtwork(const Font& font) {
    const std::vector<SpriteArt> sprites = atlasSprites();
    std::vector<AtlasSlot> slots;
    for (const SpriteArt& art : sprites)
        slots.push_back({art.name, 0, 0, art.width, art.height, art.border});
    // The layout has to exist before anything is drawn, because both the JSON and the sprite
    // positions come from it.
    HudArtwork artwork{packInRows(std::move(slots), kAtlasSize, kAtlasSize, kAtlasPadding),
                       Picture(kAtlasSize, kAtlasSize),
                       {},
                       {}};
    artwork.atlasJson = atlasJson(artwork.layout, kAtlasName);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Slot i belongs to sprite i, since packInRows returns the slots in the order given and
        // not in packing order.
        const AtlasSlot& slot = artwork.layout.slots[i];
        artwork.atlas.place(sprites[i].draw(font, slot.width, slot.height), slot.x, slot.y);
    }
    for (int multiplier : kMultipliers) {
        const std::string text = "x" + std::to_string(multiplier);
        // The width grows with the text: "x2" gets 168 pixels and "x10" gets 232.
        const int width = 40 + 64 * static_cast<int>(text.size());
        artwork.textures.push_back({"Textures/ui_mult" + std::to_string(multiplier),
                                    drawLettering(font, text, width, 96, multiplierLettering())});
    }
    return artwork;
}

void writeHudArtwork(const HudArtwork& artwork, const std::filesystem::path& contentDir) {
    writePng(artwork.atlas, contentDir / (std::string(kAtlasName) + ".png"));
    // Opening a file creates no folders, so `contentDir` must exist by this point.
    writeText(artwork.atlasJson, contentDir / (std::string(kAtlasName) + ".atlas.json"));
    for (const SingleTexture& texture : artwork.textures) {
        const std::filesystem::path file = contentDir / (texture.name + ".png");
        // Texture names contain a folder, which is made on demand; if it is already there, the
        // call does nothing.
        std::filesystem::create_directories(file.parent_path());
        writePng(texture.picture, file);
    }
}

}  // namespace ui_sprites
