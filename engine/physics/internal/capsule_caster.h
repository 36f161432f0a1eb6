#pragma once

// Private to engine/physics: sweeps and overlap tests of a character mover's capsule.

#include <cstdint>
#include <optional>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "engine/core/math.h"

namespace engine {

class Node;
class PhysicsScene;
struct ColliderSlot;

/// An upright capsule cast through the world, ignoring triggers, layers its own layer does not
/// meet, and every collider on `own` or below it.
class CapsuleCaster {
  public:
    struct Hit {
        /// Fraction of the sweep travelled before touching, 0..1.
        float fraction;
        /// Unit world normal of the surface hit, facing the capsule.
        Vec3 normal;
    };

    CapsuleCaster(PhysicsScene& scene, const Node& own, int layer, float radius, float height);

    /// The first thing the capsule's centre meets moving from `from` to `to`.
    std::optional<Hit> sweep(const Vec3& from, const Vec3& to) const;
    /// How to move a capsule centred at `center` out of the deepest overlap (zero if none).
    Vec3 depenetration(const Vec3& center) const;

    bool accepts(const ColliderSlot* slot) const;

  private:
    PhysicsScene& scene_;
    const Node& own_;
    int layer_;
    std::uint32_t meets_;
    btCapsuleShape shape_;
};

}  // namespace engine
