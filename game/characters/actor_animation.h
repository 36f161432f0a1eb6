#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/kits/animation/animator.h"

namespace game {

/// Turns actor states into triggers of the runner's animation controller, on the runner's own
/// scene object. It remembers the last trigger it set, so the same trigger is never set twice in
/// a row and a trigger not yet consumed is reset before the next one is set.
class ActorAnimation : public engine::Component {
  public:
    /// The first animation controller in the runner's sub-tree, taken on creation.
    engine::Ref<engine::Animator> animator;

    /// Sets `name` on the animator unless it was the last trigger set here; resets that last
    /// trigger first. Without an animator only the name is remembered.
    void SetTrigger(std::string_view name);

    void Run() { SetTrigger("run"); }
    void Idle() { SetTrigger("idle"); }
    void Jump() { SetTrigger("jump"); }
    void Glide() { SetTrigger("drop"); }
    void Win() { SetTrigger("win"); }
    void Die() { SetTrigger("die"); }
    void Attack() { SetTrigger("attack"); }

    void awake() override;

  private:
    std::string trigger;
};

}  // namespace game
