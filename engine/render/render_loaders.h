#pragma once

namespace engine {

class ContentLibrary;

/// Lets `library` load textures (`<name>.png`), materials (`<name>.material.json`) and meshes
/// (`<name>.mesh.json` or a built-in "Primitives/<Shape>").
void addRenderLoaders(ContentLibrary& library);

}  // namespace engine
