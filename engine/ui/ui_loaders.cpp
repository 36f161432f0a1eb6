/*
 * Binds each UI asset type to its load function, so the library picks the loader by requested
 * type.
 */
#include "engine/ui/ui_loaders.h"

#include "engine/assets/content_library.h"
#include "engine/ui/sprite_atlas_loader.h"
#include "engine/ui/sprite_loader.h"

namespace engine {

void addUiLoaders(ContentLibrary& library) {
    library.setLoader<Sprite>(loadSprite);
    library.setLoader<SpriteAtlas>(loadSpriteAtlas);
}

}  // namespace engine
