/*
 * Prepares the runner the person plays and reacts to its state changes. OnStart runs the base
 * start-up first, then finds the distance along the road path and fits the camera. Finger events
 * are subscribed in onEnable and dropped in onDisable. SetState lets the base change the state,
 * then adds the sounds, run-end events and finish steps.
 */
#include "game/characters/player.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/rope/rope_fixed_updater.h"
#include "engine/ui/text.h"
#include "game/course/level.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_events.h"
#include "game/flow/game_sounds.h"

namespace game {

void Player::OnStart() {
    Actor::OnStart();

    if (nameText) {
        // The text is set even though the label is hidden, because GetName reads it.
        nameText->setText("You");
        nameText->sceneObject().setActive(false);
    }

    roadPath = nullptr;
    if (GameController::ins && GameController::ins->buildingsNode)
        roadPath =
            engine::Ref<engine::PathCreator>(GameController::ins->buildingsNode->sceneObject()
                                                 .getComponentInChildren<engine::PathCreator>());
    if (roadPath)
        distance = roadPath->path().getClosestDistanceAlongPath(node().position());

    modelTf = engine::Ref<engine::Node>(Common::seekChildByName(&node(), "model"));

    if (bar && bar->node().parent())
        bar->node().parent()->sceneObject().setActive(false);

    if (virtualCamera)
        virtualCamera->lens.fieldOfView *=
            FieldOfViewFactor(engine().screenWidth(), engine().screenHeight());

    // Ropes the runner carries (the TV's cord) are stepped from the next frame on, by the
    // updater on the runner or the nearest object above it that has one.
    engine::Ref<Player> self(this);
    // The callback runs later, so it holds a Ref and checks that the runner still exists.
    TimingExtensions::Delay(*this, 0.0f, [self] {
        if (!self)
            return;
        for (engine::Node* n = &self->node(); n; n = n->parent())
            if (auto* updater = n->sceneObject().getComponent<engine::RopeFixedUpdater>()) {
                updater->setEnabled(true);
                return;
            }
    });
}

float Player::FieldOfViewFactor(int width, int height) {
    if (width <= 0)
        return 1.0f;
    // Converted before dividing, since integer division would turn 1920 / 1080 into 1.
    const float h = static_cast<float>(height);
    const float w = static_cast<float>(width);
    // A 1080 x 1920 screen gives about 1; 1080 x 2400 gives (2.222 - 1.778) / 3 + 1, about 1.148,
    // so a 60 degree view widens to about 69.
    return (h / w - kReferenceAspect) / 3.0f + 1.0f;
}

void Player::onEnable() {
    engine::Input& input = engine::Input::of(engine());
    fingerUpdateListener_ =
        input.onFingerUpdate.subscribe([this](const engine::Finger& f) { OnFingerUpdate(f); });
    fingerDownListener_ =
        input.onFingerDown.subscribe([this](const engine::Finger& f) { OnFingerDown(f); });
    fingerUpListener_ =
        input.onFingerUp.subscribe([this](const engine::Finger& f) { OnFingerUp(f); });
}

void Player::onDisable() {
    fingerUpdateListener_.reset();
    fingerDownListener_.reset();
    fingerUpListener_.reset();
}

void Player::SetState(State state) {
    // The base has the same check, but its early return would not stop the code below: a second
    // Dead would play the sound and log the end again.
    if (state == m_state)
        return;
    Actor::SetState(state);
    // The one place that logs the end of a run, whichever of the finish, the stand or a prop
    // decided it.
    if (state == State::Win) {
        EnterWin();
        GameSounds::play(engine(), Sound::WinCheer);
        GameEvents::win(engine());
    } else if (state == State::Dead) {
        EnterDead();
        GameSounds::play(engine(), Sound::Fail);
        GameEvents::dead(engine());
    } else if (m_state == State::Behit) {
        // The base has no entry action for Behit, so the trigger is set here.
        if (m_animation)
            m_animation->SetTrigger("behit");
    } else if (state == State::Gliding) {
        // m_state does not become Gliding, so the check at the top lets repeated requests through
        // to this call.
        StartFinish();
    }
}

void Player::OnAnimationEventListener(const std::string& eventName) {
    Actor::OnAnimationEventListener(eventName);
    if (m_state != State::Dead && eventName == "behitEnd")
        SetState(State::Running);
}

Level* Player::FindLevel() const {
    if (!GameController::ins || !GameController::ins->buildingsNode)
        return nullptr;
    return GameController::ins->buildingsNode->sceneObject().getComponentInChildren<Level>();
}

void Player::HideDoorOnLevel() {
    if (Level* level = FindLevel())
        level->HideDoor();
}

void Player::SetBlend(float value) {
    // Written straight to the animator, so the trigger remembered by ActorAnimation is unaffected.
    if (m_animation && m_animation->animator)
        m_animation->animator->setFloat("Blend", value);
}

}  // namespace game
