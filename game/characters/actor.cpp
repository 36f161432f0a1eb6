/*
 * Drives a runner by its state: SetState records the state and fires its animation, and each
 * physics step turns that state into a velocity and applies it through the character mover, or
 * through the rigidbody when there is no mover. OnStart looks up these companions, and later code
 * checks each one before use. Death switches the mover off and leaves the rest to a timed tween
 * sequence. The upper-body swing runs beside the state and ends through clip events that arrive as
 * messages.
 */
#include "game/characters/actor.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/material_tweens.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/ui/game_ui.h"

namespace game {

void Actor::OnStart() {
    engine::SceneObject& self = sceneObject();
    m_animation = engine::Ref<ActorAnimation>(self.getComponent<ActorAnimation>());
    controller = engine::Ref<engine::CharacterMover>(self.getComponent<engine::CharacterMover>());
    if (controller) {
        // Up and back down again: the mover ends on the ground, so its grounded flag holds
        // from the first physics step.
        controller->move({0, 3, 0});
        controller->move({0, -3, 0});
    }
    // SetState is virtual, so a subclass's override already runs here, before the hit points,
    // renderers, trail and rigidbody are set; it must not count on them.
    SetState(State::Idle);
    hp = hpMax;
    if (hpMax == 0)
        SetState(State::Dead);
    renderers.clear();
    for (engine::Renderer* r : self.getComponentsInChildren<engine::Renderer>())
        renderers.emplace_back(r);
    weaponTrailTf = engine::Ref<engine::Node>(Common::seekChildByName(&node(), "Trail"));
    rig = engine::Ref<engine::Rigidbody>(self.getComponent<engine::Rigidbody>());
}

void Actor::SetState(State state) {
    // A Gliding request leaves m_state as it is, so it takes effect only in an override, such as
    // Player's, which starts the finish on it.
    if (state == State::Gliding || state == m_state)
        return;
    m_state = state;
    if (state == State::Dead) {
        Die();
        return;
    }
    if (!m_animation)
        return;
    switch (state) {
        case State::Running:
            m_animation->Run();
            break;
        case State::Idle:
            m_animation->Idle();
            break;
        case State::JumpUp:
            m_animation->Jump();
            break;
        case State::Win:
            m_animation->Win();
            break;
        case State::Attack:
            m_animation->Attack();
            break;
        default:  // None, Behit and Boarding have no entry action here.
            break;
    }
}

// The tint and the fade run beside the sequence and do not lengthen it: the fade starts at 0.8 +
// 2.0 = 2.8 s, and the last 0.5 s interval matches FadeOut's tween, so the runner goes inactive as
// it reaches zero alpha.
void Actor::Die() {
    if (m_animation)
        m_animation->Die();
    // ApplyVelocity returns early for a disabled mover, so the downward Dead velocity reaches only
    // a runner that has a rigidbody and no mover.
    if (controller)
        controller->setEnabled(false);
    // The renderers are read when each step is reached: an actor that dies inside its own
    // start-up has gathered them by then.
    engine::TweenManager::of(engine())
        .sequence(engine::Ref<engine::Object>(this))
        .appendInterval(0.8f)
        .appendCallback([this] {
            for (const auto& r : renderers)
                if (r)
                    engine::tweenColor(*r, kDeadGrey, 0.2f);
        })
        .appendInterval(2.0f)
        .appendCallback([this] { FadeOut(); })
        .appendInterval(0.5f)
        .appendCallback([this] { sceneObject().setActive(false); });
}

void Actor::FadeOut() {
    for (const auto& r : renderers) {
        if (!r)
            continue;
        if (auto material = r->material()) {
            Common::SetRenderingMode(*material, RenderingMode::Transparent);
            engine::tweenMaterialAlpha(*r, material, 0.0f, 0.5f);
        }
        r->setShadowCastingMode(engine::ShadowCastingMode::Off);
    }
}

void Actor::SetHP(int value) {
    hp = value;
    if (value == 0)
        SetState(State::Dead);
}

void Actor::OnFixedUpdate() {
    // StepVelocity may change m_state, so ApplyVelocity can pick its kind of move by the new state
    // while using a velocity computed for the old one.
    ApplyVelocity(StepVelocity());
    UpdateNameTextPosition();
}

engine::Vec3 Actor::StepVelocity() {
    if (m_state != State::Running && m_state != State::JumpUp && m_state != State::Gliding &&
        m_state != State::Dead)
        return engine::Vec3(0.0f);
    if (m_state == State::Dead)
        return {0, -upSpeed, 0};
    const engine::Vec3 forward = glm::normalize(node().forward());
    engine::Vec3 v = forward * (m_state == State::Gliding ? glidingSpeed.x : speed);
    switch (m_state) {
        case State::Running:
            if (controller && !controller->isGrounded())
                SetState(State::Gliding);
            break;
        case State::JumpUp:
            v += engine::Vec3(0, upSpeed, 0);
            break;
        case State::Gliding:
            if (controller && controller->isGrounded())
                SetState(State::Running);
            v += engine::Vec3(0, -glidingSpeed.y, 0);
            break;
        default:
            break;
    }
    return v;
}

void Actor::ApplyVelocity(const engine::Vec3& velocity) {
    if (!controller) {
        // The velocity is rewritten on each physics step, so a state that yields zero, such as
        // Idle, also cancels whatever speed the body had gained.
        if (rig)
            rig->setVelocity(velocity);
        return;
    }
    if (!controller->enabled())
        return;
    switch (m_state) {
        case State::Running:
        case State::Idle:
            controller->simpleMove(velocity);
            break;
        // With a mover, these two states make no move here; the JumpUp velocity is used only by a
        // rigidbody.
        case State::JumpUp:
        case State::Behit:
            break;
        default:
            // move takes a distance, so the velocity is scaled by the step: 4 units per second
            // over 0.02 s gives 0.08 units.
            controller->move(velocity * engine().time().fixedDeltaTime());
            break;
    }
}

void Actor::UpdateNameTextPosition() {
    if (!nameText || !GameController::ins || !GameController::ins->gameUI)
        return;
    GameController::ins->gameUI->UpdateNameTextPosition(
        *nameText, node().position() + engine::Vec3(0, kNameTextHeight, 0));
}

std::string Actor::GetName() const {
    return nameText ? nameText->text() : std::string();
}

void Actor::SetVisible(bool visible) {
    sceneObject().setActive(visible);
    if (nameText)
        nameText->sceneObject().setActive(visible);
}

void Actor::SetUpperBodyState(UpperBodyState state) {
    upperBodyState = state;
    engine::Animator* animator = m_animation ? m_animation->animator.get() : nullptr;
    if (state == UpperBodyState::Idle) {
        if (animator)
            animator->play("idle", 1);
        // Cleared here as well as by "cutEffectEnd", so the flag cannot stay set when a swing ends
        // before that event.
        isCutEffect = false;
        if (weaponTrailTf)
            weaponTrailTf->sceneObject().setActive(false);
        return;
    }
    if (animator)
        animator->play("attack", 1);
    if (weaponTrailTf) {
        weaponTrailTf->sceneObject().setActive(true);
        // Drops the points of the previous swing, which would otherwise be joined to the weapon's
        // new position by a streak.
        if (auto* trail =
                weaponTrailTf->sceneObject().getComponentInChildren<engine::TrailRenderer>())
            trail->clear();
    }
}

void Actor::Attack() {
    if (m_state != State::Dead)
        SetUpperBodyState(UpperBodyState::Attack);
}

void Actor::OnAnimationEventListener(const std::string& eventName) {
    if (eventName == "cutFinish") {
        // Death is checked when the event arrives, not again when the delayed call runs.
        if (m_state != State::Dead)
            TimingExtensions::Delay(*this, 0.0f,
                                    [this] { SetUpperBodyState(UpperBodyState::Idle); });
    } else if (eventName == "cutEffectStart") {
        isCutEffect = true;
    } else if (eventName == "cutEffectEnd") {
        isCutEffect = false;
    }
}

bool Actor::onMessage(std::string_view name, const std::any& arg) {
    if (name != "OnAnimationEventListener")
        return false;
    // The pointer form of any_cast gives null for another type instead of throwing. The match is
    // exact: a sender must pack a std::string, as AnimationEventListener does, not a const char*.
    const auto* eventName = std::any_cast<std::string>(&arg);
    if (!eventName)
        return false;
    OnAnimationEventListener(*eventName);
    return true;
}

}  // namespace game
