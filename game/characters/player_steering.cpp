#include <algorithm>
#include <cstdint>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/physics/physics_world.h"
#include "game/characters/player.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/guide.h"
#include "game/ui/settings_panel.h"

namespace game {

namespace {

/// How much further than the sideways step the obstacle ray looks, in units.
constexpr float kObstacleLookAhead = 0.2f;
/// Share of the remaining lean turned per frame.
constexpr float kLeanFollow = 0.1f;
/// Share of the remaining way to the running view covered per step of the camera routine.
constexpr float kCameraFollow = 0.05f;

}  // namespace

void Player::OnFingerDown(const engine::Finger& finger) {
    GameController* game = GameController::ins.get();
    // A press on the gear or on the open settings panel is for the settings, not the run.
    if (game && game->gameUI && game->gameUI->settingsPanel &&
        game->gameUI->settingsPanel->takesFinger(finger))
        return;
    if (game && game->GetState() == GameState::None) {
        game->SetState(GameState::Gaming);
        GameSounds::play(engine(), Sound::FirstTouch);
    }
    if (game && game->GetState() == GameState::Gaming && m_state != State::Dead && !isSheildTouch) {
        if (game->guideComp)
            game->guideComp->SetFingerVisiable(false);
        SetState(State::Running);
        if (bar && bar->node().parent())
            bar->node().parent()->sceneObject().setActive(true);
        engine::startRoutine(*this, CameraToRun(), "CameraToRun");
    }
    steeringFinger = finger;
}

engine::Routine Player::CameraToRun() {
    // Routines started by several touches run side by side and converge on the same offset.
    for (int i = 0; i < kCameraToRunSteps; ++i) {
        if (!virtualCamera)
            co_return;
        engine::Vec3& offset = virtualCamera->body.followOffset;
        offset = offset + (runningCamaraFollowOffset - offset) * kCameraFollow;
        co_await engine::endOfFrame();
    }
    if (virtualCamera)
        virtualCamera->body.followOffset = runningCamaraFollowOffset;
}

void Player::OnFingerUpdate(const engine::Finger& finger) {
    if (!steeringFinger || !GameController::ins ||
        GameController::ins->GetState() != GameState::Gaming)
        return;
    if (m_state == State::JumpUp || m_state == State::Dead || m_state == State::Behit ||
        m_state == State::Boarding || isSheildTouch)
        return;

    if (modelTf) {
        engine::Node& model = *modelTf;
        const engine::Vec3 local = model.localPosition();
        const float halfWidth = roadWidth * 0.5f;
        // In reference units, not pixels: the same swipe moves the runner as far on every screen.
        const float x =
            std::clamp(local.x + finger.delta.x * touchSensitivity, -halfWidth, halfWidth);
        const engine::Vec3 step = engine::Vec3(x, local.y, local.z) - local;
        const engine::Vec3 worldStep = model.parent() ? model.parent()->rotation() * step : step;
        const float length = glm::length(worldStep);

        // A step of no length has no direction to look along: nothing can be in its way.
        bool blocked = false;
        if (length > 0.0f) {
            const std::uint32_t mask = scene().layers().mask({"Obstacle"});
            blocked = engine::PhysicsWorld::of(engine())
                          .raycast(model.position(), worldStep, length + kObstacleLookAhead, mask)
                          .has_value();
        }
        if (blocked) {
            rotateY = 0.0f;
        } else {
            rotateY = x < local.x ? -rotateAngleY : (x > local.x ? rotateAngleY : 0.0f);
            model.setLocalPosition({x, local.y, local.z});
        }
    }
    steeringFinger = finger;
}

void Player::OnFingerUp(const engine::Finger& /*finger*/) {
    rotateY = 0.0f;
    steeringFinger.reset();
}

void Player::OnUpdate() {
    if (m_state == State::Dead)
        return;
    Actor::OnUpdate();

    engine::Node* model1 = Common::seekChildByName(modelTf.get(), "model1");
    rotateYOld = rotateYOld + (rotateY - rotateYOld) * kLeanFollow;
    if (model1)
        model1->setLocalEulerAngles({0.0f, rotateYOld, 0.0f});

    if (engine::Input::of(engine()).getKeyDown(engine::Key::A)) {
        if (BarterGoods* goods = GetBarterGoodsInHand()) {
            goods->DestroyEx();
            SetBlend(0.0f);
            HideDoorOnLevel();
            holdBarterGoods = nullptr;
        }
    }
}

void Player::OnFixedUpdate() {
    UpdateBar();
    switch (m_state) {
        case State::Running:
            RunAlongPath(engine().time().fixedDeltaTime());
            break;
        default:
            // Idle at the stand, Gliding and Win steer the camera at the finish. Every other
            // state stands still.
            FinishCameraStep();
            break;
    }
}

void Player::RunAlongPath(float dt) {
    distance += speed * dt;
    if (!roadPath)
        return;
    const engine::VertexPath& path = roadPath->path();
    // A path of no length has nowhere to put the runner.
    if (path.length() <= 0.0f)
        return;
    const float t = distance / path.length();
    node().setPositionAndRotation(path.getPointAtTime(t), path.getRotationAtTime(t));
}

}  // namespace game
