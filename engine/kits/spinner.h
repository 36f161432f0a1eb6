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

  private:
    /// The last frame's turn: with a fixed step, speed and axis, every frame turns by the same
    /// quaternion, and the trigonometry is most of what a spinner costs.
    struct Turn {
        float degrees = 0.0f;
        Vec3 axis{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        bool valid = false;
    };
    const Quat& turnBy(float degrees);

    Turn turn_;
};

}  // namespace engine
