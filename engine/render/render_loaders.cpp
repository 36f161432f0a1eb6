/*
 * Registers one loader function per resource type with a content library, so textures, materials
 * and meshes can be loaded by content name.
 */
#include "engine/render/render_loaders.h"

#include "engine/assets/content_library.h"
#include "engine/render/material_loader.h"
#include "engine/render/mesh_loader.h"
#include "engine/render/texture_loader.h"

namespace engine {

void addRenderLoaders(ContentLibrary& library) {
    library.setLoader<Texture>(loadTexture);
    library.setLoader<Material>(loadMaterial);
    library.setLoader<Mesh>(loadMesh);
}

}  // namespace engine
