#include "engine/kits/slicer/object_slicer.h"

#include <utility>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/slicer/mesh_slicer.h"
#include "engine/render/mesh_filter.h"

namespace engine {

std::optional<SliceResult> sliceObject(const SceneObject& object, const Vec3& worldPoint,
                                       const Vec3& worldNormal,
                                       std::shared_ptr<const Material> cutMaterial) {
    const MeshFilter* filter = object.getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh())
        return std::nullopt;
    const Node& node = object.node();
    const Vec3 localPoint = node.inverseTransformPoint(worldPoint);
    // A plane's normal goes to local space by the transpose of the local-to-world matrix, which
    // keeps it at right angles to the plane under uneven scale.
    const Vec3 localNormal = glm::transpose(glm::mat3(node.localToWorld())) * worldNormal;
    std::optional<MeshHulls> hulls = sliceMesh(*filter->sharedMesh(), localPoint, localNormal);
    if (!hulls)
        return std::nullopt;
    return SliceResult(std::move(hulls->upper), std::move(hulls->lower), std::move(cutMaterial));
}

}  // namespace engine
