#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/kits/rope/rope_section.h"
#include "engine/render/mesh.h"
#include "engine/render/refresh_before_draw.h"

namespace engine {

class ParticleRope;

/// Draws the ParticleRope on its object as a tube: `section` swept along the particles,
/// rebuilt for every drawn frame (just before drawing, so a frame that draws nothing builds
/// nothing) into a mesh that the object's MeshRenderer draws (a MeshFilter and MeshRenderer are
/// added when missing). The mesh is empty while the rope is not simulated. U runs round the
/// rope, V along it.
class RopeExtrudedRenderer : public Component, public RefreshBeforeDraw {
  public:
    RopeSection section;
    /// Multiplies U and V. Default (1, 1).
    Vec2 uvScale{1, 1};
    /// V from 0 to 1 over the whole rope (true), or in metres of rope (false, so the texture
    /// keeps its size as the rope stretches). Default true.
    bool normalizeV = true;
    /// Where along the rope V is 0: 0 at the first particle, 1 at the last. Default 0.
    float uvAnchor = 0.0f;

    /// The mesh drawn (made when the component wakes).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    /// Builds the mesh from the rope as it is now.
    void rebuild();

    void awake() override;
    void refreshBeforeDraw() override;

  private:
    std::shared_ptr<Mesh> mesh_;
    int builtParticles_ = -1;
    int builtSides_ = -1;
};

}  // namespace engine
