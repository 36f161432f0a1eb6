#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class RopeSolver;

/// Steps the rope solvers on its object and below once per physics step (before the physics
/// world steps, so the pull of pins reaches the bodies in the same step). One is added next to
/// a solver that has none above it.
class RopeFixedUpdater : public Component {
  public:
    /// Substeps per physics step. Default 8.
    int substeps = 8;

    void fixedUpdate() override;

  private:
    friend class RopeSolver;
    std::vector<Ref<RopeSolver>> solvers_;
};

}  // namespace engine
