#pragma once

#include <memory>
#include <string>

#include "engine/ui/sprite_atlas.h"

namespace engine {

class ContentLibrary;

/// The atlas `<content>/<name>.atlas.json`:
///
///     {"texture": "UI Sprite Atlas",      // content name of its PNG; default the atlas's name
///      "sprites": [
///        {"name": "ui_gold", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5]},
///        ...]}
///
/// Rects are pixels of the texture with the origin at its lower-left corner and must lie inside
/// it; the pivot defaults to the centre. A missing or repeated name, a rect outside the texture
/// or an unknown key is a ContentError naming the file and the field ("sprites[2].rect").
std::shared_ptr<const SpriteAtlas> loadSpriteAtlas(ContentLibrary& library,
                                                   const std::string& name);

}  // namespace engine
