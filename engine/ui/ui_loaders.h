#pragma once

namespace engine {

class ContentLibrary;

/// Lets `library` load sprites (see loadSprite) and sprite atlases (`<name>.atlas.json`). They
/// read textures through the library, so it also needs addRenderLoaders.
void addUiLoaders(ContentLibrary& library);

}  // namespace engine
