/*
 * Describes a mesh to the physics world, as triangles or as a convex hull, and calls shapeChanged
 * when a new description is needed.
 */
#include "engine/physics/mesh_collider.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

void MeshCollider::setSharedMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    if (convex_ == convex)
        return;
    convex_ = convex;
    shapeChanged();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    s.mesh = mesh_;
    return s;
}

void MeshCollider::awake() {
    // A mesh set before waking wins; the MeshFilter's is only a fallback.
    if (mesh_)
        return;
    if (const MeshFilter* filter = sceneObject().getComponent<MeshFilter>())
        setSharedMesh(filter->sharedMesh());
}

}  // namespace engine
