#pragma once

#include "engine/core/component.h"

namespace game {

/// Removes an effect once its particle system is over: after `duration` seconds for a looping
/// one, when the last particle is gone for the others.
class ParticleAutoDestroy : public engine::Component {
  public:
    float duration = 1.0f;

    void start() override;
    /// Destroys the effect.
    void OnParticleSystemStopped();
};

}  // namespace game
