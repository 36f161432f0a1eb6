#pragma once

// Actor is the base of every runner (Player, Npc). A subclass customises it through five virtual
// operations, called in this order of declaration (the engine hooks start / update / fixedUpdate
// are final here and only forward to them):
//
//   virtual void OnUpdate();                                          every frame; base: nothing
//   virtual void OnAnimationEventListener(const std::string& name);  a clip event from below
//   virtual void OnStart();                                           before the first frame
//   virtual void SetState(State state);                               state change + entry action
//   virtual void OnFixedUpdate();                                     every physics step
//
// An override that keeps the base behaviour calls Actor::<operation>() itself. For subclasses,
// protected: m_animation (ActorAnimation: SetTrigger, animator), rig, renderers, nameText,
// attackTarget, upperBodyState and Die() (the death sequence); public: SetUpperBodyState,
// Attack, UpdateNameTextPosition, FadeOut, SetVisible, HP / SetHP, IsCutEffect.

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/characters/actor_animation.h"

namespace game {

/// Base of every runner in a level: the actor state with its animation on entry, hit points, the
/// upper-body attack swing, the name label over the head, movement over the ground and the death
/// sequence that greys the runner out, fades it and removes it.
class Actor : public engine::Component {
  public:
    enum class State : int {
        None = 0,
        Running = 1,
        Idle = 2,
        JumpUp = 3,
        Gliding = 4,
        Dead = 5,
        Win = 6,
        Behit = 7,
        Attack = 8,
        Boarding = 9,
    };
    enum class UpperBodyState : int { Attack = 0, Idle = 1 };

    /// The colour every renderer turns to 0.8 s after death.
    static constexpr engine::Color kDeadGrey{0.51111114f, 0.51111114f, 0.51111114f, 1.0f};
    /// How far above the runner's node its name label is kept (metres).
    static constexpr float kNameTextHeight = 6.3f;

    /// Current actor state; changed only through SetState.
    State m_state = State::None;

    /// The character mover on the same scene object, found at start-up; optional.
    engine::Ref<engine::CharacterMover> controller;
    /// Forward speed, units per second.
    float speed = 1.0f;
    /// Vertical speed in JumpUp (up) and Dead (down), units per second.
    float upSpeed = 4.0f;
    /// x: forward speed, y: sinking speed, both while Gliding.
    engine::Vec2 glidingSpeed{4.0f, 4.0f};
    /// Hit points given at start-up.
    int hpMax = 1;

    float lookRange = 10.0f;
    float lookAngle = 130.0f;
    float attackRange = 2.0f;

    // The five virtual operations, in slot order.
    /// Every frame. The base does nothing.
    virtual void OnUpdate() {}
    /// An animation event raised below the runner: "cutFinish" ends the swing on the next frame
    /// (unless dead), "cutEffectStart" / "cutEffectEnd" set and clear IsCutEffect.
    virtual void OnAnimationEventListener(const std::string& eventName);
    /// Before the runner's first frame: finds its companions, settles the mover on the ground,
    /// enters Idle, gives the hit points (Dead at once when hpMax is 0), gathers the renderers,
    /// the weapon trail and the physics body.
    virtual void OnStart();
    /// Enters `state` with its entry action; a request for the current state, or for Gliding,
    /// does nothing.
    virtual void SetState(State state);
    /// Every physics step: moves the runner by its state, then places the name label.
    virtual void OnFixedUpdate();

    State GetState() const { return m_state; }

    int HP() const { return hp; }
    /// Stores the hit points; 0 requests Dead.
    void SetHP(int value);
    bool IsCutEffect() const { return isCutEffect; }
    void SetIsCutEffect(bool value) { isCutEffect = value; }

    UpperBodyState GetUpperBodyState() const { return upperBodyState; }
    /// Starts (Attack) or ends (Idle) the swing on animation layer 1, with the weapon trail.
    void SetUpperBodyState(UpperBodyState state);
    /// Starts the swing unless dead.
    void Attack();
    /// True unless the upper body is Idle.
    bool IsAttack() const { return upperBodyState != UpperBodyState::Idle; }

    /// Puts the name label over the head through the HUD; nothing without a label or HUD.
    void UpdateNameTextPosition();
    /// The name label's text; "" without a label.
    std::string GetName() const;
    /// Activates or deactivates the runner and its name label.
    void SetVisible(bool visible);
    /// Makes every renderer's own material transparent and fades it out over 0.5 s, shadows off.
    void FadeOut();

    /// Passes the message named "OnAnimationEventListener" (the event name as a std::string) to
    /// OnAnimationEventListener.
    bool onMessage(std::string_view name, const std::any& arg) override;

    void start() final { OnStart(); }
    void update() final { OnUpdate(); }
    void fixedUpdate() final { OnFixedUpdate(); }

    /// The scene-set fields shared by every runner, for the component registry:
    /// `registry.add<Npc>("Npc", [](auto& f) { Actor::describeFields(f); })`.
    template <class Table>
    static void describeFields(Table& f) {
        f.field("speed", &Actor::speed);
        f.field("upSpeed", &Actor::upSpeed);
        f.field("glidingSpeed", &Actor::glidingSpeed);
        f.field("hpMax", &Actor::hpMax);
        f.field("lookRange", &Actor::lookRange);
        f.field("lookAngle", &Actor::lookAngle);
        f.field("attackRange", &Actor::attackRange);
        f.field("nameText", &Actor::nameText);
    }

  protected:
    /// The animation wrapper on the same scene object, found at start-up.
    engine::Ref<ActorAnimation> m_animation;

    /// The physics body on the same scene object, driven when there is no mover; optional.
    engine::Ref<engine::Rigidbody> rig;

    /// Every renderer of the runner when it started, tinted and faded at death.
    std::vector<engine::Ref<engine::Renderer>> renderers;

    /// The name label, set in the scene; optional. It may live under the HUD.
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Node> attackTarget;
    UpperBodyState upperBodyState = UpperBodyState::Idle;

    /// The entry into Dead: trigger "die", mover off, then grey at 0.8 s, fade at 2.8 s and the
    /// runner deactivated at 3.3 s. Not stopped by any later state.
    void Die();

  private:
    /// The weapon-trail node "Trail" below the runner; optional.
    engine::Ref<engine::Node> weaponTrailTf;
    int hp = 0;

    /// Between the animation events "cutEffectStart" and "cutEffectEnd".
    bool isCutEffect = false;

    /// Step 1 of the physics step: the velocity for this step; may request a state change.
    engine::Vec3 StepVelocity();
    void ApplyVelocity(const engine::Vec3& velocity);
};

}  // namespace game
