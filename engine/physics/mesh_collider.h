#pragma once

#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace engine {

/// A collider made from a mesh: its triangles as they are (static or kinematic bodies only), or,
/// with `convex`, the convex hull of its vertices (any body, and triggers). Without a mesh of
/// its own it takes the one of the MeshFilter on its object when it wakes.
class MeshCollider : public Collider {
  public:
    /// The mesh to collide with, or null (no collision). Setting it, even to the same mesh,
    /// rebuilds the collider from the mesh's current vertices.
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<const Mesh> mesh);
    /// Use the convex hull of the vertices. Default false. A non-convex mesh on a body that is
    /// not kinematic takes no part in the world until the body turns kinematic.
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    ColliderShape shape() const override;
    void awake() override;

  private:
    std::shared_ptr<const Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
