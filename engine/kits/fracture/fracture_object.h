#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/kits/fracture/fracture_cuts.h"
#include "engine/render/material.h"

namespace engine {

class MeshFilter;
class SceneObject;

/// A breakable stand-in whose pieces wait, hidden and still, until switchToDynamic lets them fall
/// under physics. The pieces are the objects under this one that draw a mesh (a MeshRenderer),
/// leaving out anything under a Blast; each gets a Rigidbody (mass `pieceMass`) and a convex
/// MeshCollider unless it has them. With `cuts` > 0 the pieces are made instead, when this
/// component wakes, by cutting a source mesh `cuts` times (each time the biggest piece, by a
/// plane near its middle at an angle drawn from `seed`): this object's own mesh, or else the
/// first drawn mesh under it (so the whole can sit turned and scaled in a child while this object
/// keeps the frame of the thing it stands in for). The made pieces are children of the source,
/// whose renderer is turned off. While waiting, each piece's renderers and colliders are off and
/// its body is kinematic, so it neither shows nor gets in anything's way, and it moves with this
/// object; this object itself stays active.
class FractureObject : public Component {
  public:
    /// How many cuts to break this object's own mesh with; 0 uses the pieces found under it.
    int cuts = 0;
    /// Draws the cut planes; the same seed gives the same pieces.
    std::uint32_t seed = 1;
    /// The material of the faces made by the cuts; null takes this object's first material.
    std::shared_ptr<const Material> insideMaterial;
    /// Kilograms for the bodies this component adds to pieces.
    float pieceMass = 1.0f;

    void awake() override;

    /// Shows every piece and hands it to physics (bodies no longer kinematic, colliders on). The
    /// pieces leave this object's tree for the scene's root, keeping their world pose, and start
    /// from there at rest. A second call does nothing.
    void switchToDynamic();
    bool isDynamic() const { return dynamic_; }

    /// The pieces still alive, in scene-tree order (made ones in the order they were cut).
    std::vector<SceneObject*> pieces() const;

  private:
    MeshFilter* findSource() const;
    void makePieces();
    /// `cuts` cuts of `source` drawn from `seed`; fewer than two pieces when none took.
    std::vector<FractureCuts::Piece> cutPieces(const Mesh& source, int insideSubMesh) const;
    void hold(SceneObject& piece);

    std::vector<Ref<SceneObject>> pieces_;
    bool dynamic_ = false;
};

}  // namespace engine
