#pragma once

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/kits/rope/rope_section.h"
#include "engine/physics/query_results.h"
#include "engine/render/material.h"

namespace engine {
class Collider;
class Node;
class ParticleRope;
class RopeBlueprint;
class RopeExtrudedRenderer;
}  // namespace engine

namespace game {

/// A hook line made at run time: given a target node it lays a straight rope from this object
/// to the target, pins the near end to `character` and the far end to the target's collider,
/// and shows it. It can be released again.
class Rope : public engine::Component {
  public:
    /// The collider the rope's near end is pinned to.
    engine::Ref<engine::Collider> character;
    /// The rope's render material.
    std::shared_ptr<const engine::Material> material;
    /// The cross-section the rope is drawn with.
    engine::RopeSection section;
    /// The simulated rope, added on creation.
    engine::Ref<engine::ParticleRope> rope;
    /// Diameter of the rope at both ends of its path, metres.
    float thickness = 0.5f;
    /// The node the hook is attached to, or none.
    engine::Ref<engine::Node> hookAttachmentTf;

    Rope();
    ~Rope() override;

    /// Casts a ray from the main camera through the pointer and hooks onto what it hits; a miss
    /// changes nothing.
    void LaunchHook();
    /// Hooks onto `hook`: a rope from here to its origin, shown two frames later at the earliest.
    void AttachHook(engine::Node* hook);
    /// Lets go: the rope loses its particles and is hidden, and an attach under way stops.
    void DetachHook();

    /// The last ray-cast hit of LaunchHook, or nothing.
    const std::optional<engine::RaycastHit>& HookAttachment() const { return hookAttachment; }

    void awake() override;
    void onDestroy() override;

  private:
    engine::Routine AttachRoutine();
    engine::Vec2 PointerPosition() const;

    std::shared_ptr<engine::RopeBlueprint> blueprint;
    engine::Ref<engine::RopeExtrudedRenderer> ropeRenderer;
    std::optional<engine::RaycastHit> hookAttachment;
    engine::Vec2 lastPointer_{0, 0};
    engine::Subscription pointerMoved_;
    engine::Subscription pointerUp_;
};

}  // namespace game
