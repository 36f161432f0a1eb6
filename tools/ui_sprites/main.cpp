// ui-sprites: draws the HUD's sprites into a content folder.
//
//   ui-sprites <content dir> [font.ttf]
//
// writes "UI Sprite Atlas.png" and "UI Sprite Atlas.atlas.json" and Textures/ui_mult<N>.png.

#include <exception>
#include <iostream>

#include "tools/ui_sprites/font.h"
#include "tools/ui_sprites/hud_artwork.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: ui-sprites <content dir> [font.ttf]\n";
        return 2;
    }
    try {
        const ui_sprites::Font font(argc == 3 ? argv[2] : ui_sprites::kDefaultFontFile);
        ui_sprites::writeHudArtwork(ui_sprites::drawHudArtwork(font), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "ui-sprites: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
