/*
 * Runs one timed shake per enable: onEnable loads the timers, update moves the viewport at random,
 * and running out of time disables the component, whose onDisable restores the full viewport. The
 * rate and duration are copied on enabling, while shakeLevel is read at each jitter.
 */
#include "game/props/shake_camera.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace game {

void ShakeCamera::onEnable() {
    isshakeCamera = true;
    selfCamera = engine::Ref<engine::Camera>(sceneObject().getComponent<engine::Camera>());
    fps = shakeFps;
    shakeTime = setShakeTime;
    frameTime = 0.03f;  // above one jitter step, so the first jitter comes in the first frame
    shakeDelta = 0.005f;
}

void ShakeCamera::update() {
    if (!isshakeCamera || shakeTime <= 0.0f)
        return;
    const float dt = engine().time().deltaTime();
    shakeTime -= dt;
    if (shakeTime <= 0.0f) {
        setEnabled(false);
        return;
    }
    frameTime += dt;
    // At 45 fps a jitter needs more than about 0.022 s; the timer restarts from zero, so a long
    // frame still gives just one.
    if (frameTime > 1.0f / fps) {
        frameTime = 0.0f;
        const float r1 = engine().random().value();
        const float r2 = engine().random().value();
        // With shakeLevel 3, a random value of 0.5 shifts the viewport by 0.005 * (1.5 - 1) =
        // 0.0025.
        if (selfCamera)
            selfCamera->setRect({shakeDelta * (shakeLevel * r1 - 1.0f),
                                 shakeDelta * (shakeLevel * r2 - 1.0f), 1.0f, 1.0f});
    }
}

void ShakeCamera::onDisable() {
    if (selfCamera)
        selfCamera->setRect({0.0f, 0.0f, 1.0f, 1.0f});
    isshakeCamera = false;
}

}  // namespace game
