#pragma once

#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class SceneObject;

/// A scene object's mesh cut in two (see sliceObject), ready to be turned into hull objects.
class SliceResult {
  public:
    SliceResult(std::shared_ptr<const Mesh> upper, std::shared_ptr<const Mesh> lower,
                std::shared_ptr<const Material> cutMaterial);

    /// The part on the side the plane's normal pointed to, in the cut object's local space; its
    /// last sub-mesh is the cut face.
    const std::shared_ptr<const Mesh>& upperMesh() const { return upper_; }
    const std::shared_ptr<const Mesh>& lowerMesh() const { return lower_; }

    /// A new object at the scene's root, at the identity pose (the caller places it), named
    /// "<original> Upper Hull", drawing its own copy of the upper mesh with the materials the
    /// original's renderer draws (padded with its last one if it has fewer than sub-meshes) and
    /// `cutMaterial` on the cut face. A null `cutMaterial` falls back to the one given to the
    /// cut, then to the original's first material. Shadow settings follow the original's.
    SceneObject& createUpperHull(SceneObject& original,
                                 std::shared_ptr<const Material> cutMaterial = nullptr) const;
    /// The same for the lower part ("<original> Lower Hull").
    SceneObject& createLowerHull(SceneObject& original,
                                 std::shared_ptr<const Material> cutMaterial = nullptr) const;

  private:
    SceneObject& createHull(SceneObject& original, const Mesh& mesh,
                            std::shared_ptr<const Material> cutMaterial,
                            const std::string& suffix) const;

    std::shared_ptr<const Mesh> upper_;
    std::shared_ptr<const Mesh> lower_;
    std::shared_ptr<const Material> cutMaterial_;
};

}  // namespace engine
