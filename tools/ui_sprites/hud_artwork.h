#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/ui_sprites/atlas_layout.h"
#include "tools/ui_sprites/font.h"
#include "tools/ui_sprites/picture.h"

namespace ui_sprites {

/// The atlas's content name and its picture's size.
inline constexpr const char* kAtlasName = "UI Sprite Atlas";
inline constexpr int kAtlasSize = 1024;
inline constexpr int kAtlasPadding = 2;
/// The multipliers a level can end with (1 when no score plane was reached), each with its own
/// texture "Textures/ui_mult" + N.
inline constexpr int kMultipliers[] = {1, 2, 3, 4, 5, 10};

/// A picture that is its own texture.
struct SingleTexture {
    /// Content name, "Textures/ui_mult2".
    std::string name;
    Picture picture;
};

/// Everything the tool writes into the content folder.
struct HudArtwork {
    AtlasLayout layout;
    Picture atlas;
    std::string atlasJson;
    std::vector<SingleTexture> textures;
};

/// Draws every sprite.
HudArtwork drawHudArtwork(const Font& font);

/// Writes the atlas picture and file and the single textures under `contentDir`.
void writeHudArtwork(const HudArtwork& artwork, const std::filesystem::path& contentDir);

}  // namespace ui_sprites
