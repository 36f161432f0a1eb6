#pragma once

#include <filesystem>

#include "tools/ui_sprites/picture.h"

namespace ui_sprites {

/// Writes the picture as an RGBA PNG; throws std::runtime_error when it cannot.
void writePng(const Picture& picture, const std::filesystem::path& file);

}  // namespace ui_sprites
