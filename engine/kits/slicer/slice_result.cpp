/*
 * Turns the two cut meshes into scene objects. Both public creators go through createHull, which
 * builds a material list matching the mesh's sub-meshes, with the cut face last, then adds an
 * object with its own mesh copy to the original's scene. The original is only read for its name,
 * scene, materials and shadow settings, and the stored meshes stay as they are, so hulls can be
 * made repeatedly.
 */
#include "engine/kits/slicer/slice_result.h"

#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

SliceResult::SliceResult(std::shared_ptr<const Mesh> upper, std::shared_ptr<const Mesh> lower,
                         std::shared_ptr<const Material> cutMaterial)
    : upper_(std::move(upper)), lower_(std::move(lower)), cutMaterial_(std::move(cutMaterial)) {}

SceneObject& SliceResult::createUpperHull(SceneObject& original,
                                          std::shared_ptr<const Material> cutMaterial) const {
    return createHull(original, *upper_, std::move(cutMaterial), " Upper Hull");
}

SceneObject& SliceResult::createLowerHull(SceneObject& original,
                                          std::shared_ptr<const Material> cutMaterial) const {
    return createHull(original, *lower_, std::move(cutMaterial), " Lower Hull");
}

SceneObject& SliceResult::createHull(SceneObject& original, const Mesh& mesh,
                                     std::shared_ptr<const Material> cutMaterial,
                                     const std::string& suffix) const {
    // The cut face is the last sub-mesh, so this is also the number of sub-meshes before it. The
    // mesh must have at least one sub-mesh, or the resize below gets a negative count.
    const int capSub = mesh.subMeshCount() - 1;
    std::vector<std::shared_ptr<const Material>> materials;
    const MeshRenderer* source = original.getComponent<MeshRenderer>();
    if (source)
        for (int i = 0; i < source->materialCount() && i < capSub; ++i)
            materials.push_back(source->drawnMaterial(i));
    const std::shared_ptr<const Material> last = materials.empty() ? nullptr : materials.back();
    // The loop stops at capSub, so this only ever pads: materials A, B with capSub 3 become A, B,
    // B. Without a renderer or materials the slots are null.
    materials.resize(static_cast<std::size_t>(capSub), last);
    if (!cutMaterial)
        cutMaterial = cutMaterial_;
    // The list is empty when capSub is 0, and front() would then be invalid.
    if (!cutMaterial && !materials.empty())
        cutMaterial = materials.front();
    materials.push_back(std::move(cutMaterial));

    SceneObject& hull = original.scene().createObject(original.name() + suffix);
    // Each hull gets its own mesh, so changing one never shows on the other.
    hull.addComponent<MeshFilter>().setMesh(std::make_shared<Mesh>(mesh));
    auto& renderer = hull.addComponent<MeshRenderer>();
    renderer.setSharedMaterials(std::move(materials));
    if (source) {
        renderer.setShadowCastingMode(source->shadowCastingMode());
        renderer.setReceiveShadows(source->receiveShadows());
    }
    return hull;
}

}  // namespace engine
