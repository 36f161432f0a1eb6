#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

/// Bobs its object round an ellipse in its parent's space.
class Floating : public engine::Component {
  public:
    /// X and Y: the radii of the ellipse.
    engine::Vec3 offset{0, 0.25f, 0};
    /// Seconds per full cycle.
    float frequency = 1.0f;
    bool playAwake = true;

    void awake() override;
    void fixedUpdate() override;
    void Play();
    void Stop();

  private:
    engine::Vec3 originPosition{0, 0, 0};
    float tick = 0.0f;
    float amplitude = 0.0f;
    bool animate = false;
};

}  // namespace game
