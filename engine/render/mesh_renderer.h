#pragma once

#include "engine/render/renderer.h"

namespace engine {

/// Draws the mesh of the MeshFilter on its object, sub-mesh i with material slot i.
class MeshRenderer : public Renderer {
  public:
    /// The mesh's bounds moved by the node's world transform; a zero box at the node's position
    /// when there is no filter or mesh.
    Bounds worldBounds() const override;
};

}  // namespace engine
