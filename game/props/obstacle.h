#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace game {

/// Marks its object as something the flying blade cuts, and holds the look of the cut face.
class Obstacle : public engine::Component {
  public:
    /// Drawn on the cut faces of this object's hulls; filled from the object's own renderer
    /// before the first frame when the scene leaves it empty.
    std::shared_ptr<const engine::Material> sliceMaterial;

    void start() override;
};

}  // namespace game
