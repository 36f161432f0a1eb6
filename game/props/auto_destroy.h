#pragma once

#include <limits>

#include "engine/core/component.h"

namespace game {

/// Removes its object after a delay, or once its world position leaves a box (NaN: no limit).
class AutoDestroy : public engine::Component {
  public:
    static constexpr float kNoLimit = std::numeric_limits<float>::quiet_NaN();

    float delay = 0.0f;
    float minX = kNoLimit, minY = kNoLimit, minZ = kNoLimit;
    float maxX = kNoLimit, maxY = kNoLimit, maxZ = kNoLimit;

    void start() override;
    void update() override;
};

}  // namespace game
