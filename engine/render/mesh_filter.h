#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

/// Holds the mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
  public:
    /// What is drawn, or null.
    std::shared_ptr<const Mesh> sharedMesh() const { return shared_; }
    /// A shared mesh (content); mesh() copies it on first use.
    void setSharedMesh(std::shared_ptr<const Mesh> mesh);
    /// A mesh to draw and change: mesh() returns it as it is, so a run-time mesh given to several
    /// filters stays one mesh.
    void setMesh(std::shared_ptr<Mesh> mesh);
    /// The mesh to change: the one given to setMesh, or this filter's own copy of the shared
    /// mesh, made on first call (later calls return the same copy). Null when there is no mesh.
    std::shared_ptr<Mesh> mesh();

  private:
    std::shared_ptr<const Mesh> shared_;
    std::shared_ptr<Mesh> own_;  // when set, shared_ points to it
};

}  // namespace engine
