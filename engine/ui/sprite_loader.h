#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/content_json.h"
#include "engine/ui/sprite.h"

namespace engine {

class ContentLibrary;
class ResourceReader;
class Texture;

/// The sprite named `name`, in the first of these forms that applies:
/// - "<atlas>#<sprite>": the sprite of that name in the atlas "<atlas>" ("UI Sprite
///   Atlas#ui_gold");
/// - `<content>/<name>.sprite.json`: {"texture": "Textures/sheet", "rect": [x, y, w, h],
///   "pivot": [0.5, 0.5]}; the texture defaults to `name` itself, the rect to the whole texture
///   (pixels, origin at its lower-left corner), the pivot to the centre;
/// - `<content>/<name>.png` alone: the whole picture, pivot at the centre.
/// ContentError when none applies or a file is bad.
std::shared_ptr<const Sprite> loadSprite(ContentLibrary& library, const std::string& name);

/// As library.load<Sprite>(name), but null when no file (or atlas entry) for the name exists:
/// for sprites that may be missing ("Textures/ui_mult" + a multiplier). A bad file still
/// throws ContentError.
std::shared_ptr<const Sprite> findSprite(ContentLibrary& library, std::string_view name);

/// Reads one sprite entry ({"name"?, "rect", "pivot"}) of `object` in `texture`, at the
/// reader's current field path; "rect" must lie inside the texture. Used by atlases too.
std::shared_ptr<const Sprite> readSprite(ResourceReader& reader, const ContentJson& object,
                                         std::string name,
                                         const std::shared_ptr<const Texture>& texture,
                                         bool rectRequired);

}  // namespace engine
