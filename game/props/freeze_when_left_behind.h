#pragma once

#include "engine/core/component.h"
#include "engine/render/main_camera_cache.h"

namespace game {

/// Puts its object's body to sleep once the main camera has left it behind. The runner only
/// goes forward, so a thrown item or a cut piece that far behind can no longer be picked up or
/// seen, yet a body that still slides or jitters would cost physics time until the level ends.
class FreezeWhenLeftBehind : public engine::Component {
  public:
    /// Metres behind the camera, along its level heading, at which the body is frozen.
    float distance = 10.0f;

    void update() override;

  private:
    engine::MainCameraCache camera_;
};

}  // namespace game
