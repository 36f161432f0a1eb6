#pragma once

#include "engine/core/component.h"

namespace game {

/// Forces one local scale on every particle system below its object.
class ParticleScale : public engine::Component {
  public:
    float psScaleFloat = 0.5f;

    void update() override;
};

}  // namespace game
