#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}

namespace game {

/// Shakes its camera's image by jittering the viewport; enabling it starts one shake.
class ShakeCamera : public engine::Component {
  public:
    float shakeLevel = 3.0f;
    float setShakeTime = 0.5f;
    float shakeFps = 45.0f;

    void onEnable() override;
    void update() override;
    void onDisable() override;

  private:
    bool isshakeCamera = false;
    float fps = 45.0f;
    float shakeTime = 0.0f;
    float frameTime = 0.0f;
    float shakeDelta = 0.005f;
    engine::Ref<engine::Camera> selfCamera;
};

}  // namespace game
