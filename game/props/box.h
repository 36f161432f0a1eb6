#pragma once

#include "engine/core/component.h"

namespace game {

/// A box on the road that the runner cuts through in passing: the runner's shield zone
/// ("PlayerShield") reaching it starts the upper-body swing, and the runner's weapon ("Slice")
/// entering it during the swing cuts it in two along the blade; the halves are thrown apart and
/// the box goes. Needs a collider, a mesh and a renderer on its object.
class Box : public engine::Component {
  public:
    /// Impulse (not scaled by mass) that throws each half off the blade.
    static constexpr float kHalfImpulse = 10.0f;

    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
