#pragma once

#include "engine/core/component.h"

namespace game {

/// Makes its camera render a depth texture too, so shaders can read the scene's depth.
class FixMobileDepth : public engine::Component {
  public:
    void awake() override;
};

}  // namespace game
