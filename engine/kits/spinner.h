#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Turns its node about one of its own axes at a steady rate, every frame.
class Spinner : public Component {
  public:
    /// Degrees per second; positive turns clockwise looking along `axis` (left-handed).
    float speed = 0.0f;
    /// The node's local axis to turn about; need not be unit. A zero axis turns nothing.
    Vec3 axis{0, 1, 0};

    void update() override;
};

}  // namespace engine
