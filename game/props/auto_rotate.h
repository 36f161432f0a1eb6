#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

/// Spins its object about its own axes.
class AutoRotate : public engine::Component {
  public:
    /// Degrees per second about the object's own X, Y and Z.
    engine::Vec3 rotataSpeed{0, 0, 0};

    void update() override;
};

}  // namespace game
