/*
 * Gives the world box of the filter's mesh from its stored bounds, so moved vertices count only
 * after the mesh's bounds are recalculated.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

Bounds MeshRenderer::worldBounds() const {
    const MeshFilter* filter = sceneObject().getComponent<MeshFilter>();
    const auto mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh)
        return Bounds{node().position(), Vec3(0.0f)};
    return mesh->bounds().transformed(node().localToWorld());
}

}  // namespace engine
