#pragma once

#include "engine/core/component.h"

namespace engine {

/// A blast that pushes the falling pieces of every FractureObject in the scene away from its
/// node's world position: each piece whose body is within `radius` gets an impulse along the line
/// from the centre (taken `lift` metres below the node, so pieces also rise) that falls off
/// linearly from `force` at the centre to nothing at `radius`. Pieces still waiting (kinematic)
/// are not moved.
class Blast : public Component {
  public:
    /// Metres.
    float radius = 5.0f;
    /// Impulse at the centre, N s (kg m/s): the same push moves light pieces further.
    float force = 10.0f;
    /// Metres the centre sits below the node.
    float lift = 0.5f;

    /// Goes off `delaySeconds` of game time from now (at the earliest in the next frame), as a
    /// routine of this component: deactivating or destroying the blast first cancels it. Does
    /// nothing while the blast's object is inactive.
    void setOff(float delaySeconds);
    /// Pushes the pieces now.
    void explode();
    /// Times it went off.
    int explosions() const { return explosions_; }

  private:
    int explosions_ = 0;
};

}  // namespace engine
