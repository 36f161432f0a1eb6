#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

class ContentLibrary;

/// The texture `<content>/<name>.png`: its path and the size its PNG header gives (the pixels
/// are read later by the drawing backend). ContentError when the file is missing or not a PNG.
std::shared_ptr<const Texture> loadTexture(ContentLibrary& library, const std::string& name);

}  // namespace engine
