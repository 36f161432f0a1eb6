#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/kits/fracture/fracture_object.h"

namespace game {

class AutoRotate;
class Obstacle;

/// The spinning blade that flies through a course section under physics. Whatever sliceable
/// object it touches (a trigger contact) is cut in two by the plane through the blade across its
/// right axis, and each cut pays one gold with a floating "+1". Its collisions end the flight:
/// "Ground" breaks it into its fractured copy and kills the player, a "ScorePlane" wins the level
/// with the plane's name as the gold multiplier, and "Ceil" throws it back twice as hard.
/// Lives on the blade's root, which carries its non-kinematic body.
class SliceTest : public engine::Component {
  public:
    /// World units per second along world X that cut hulls fly off with.
    static constexpr float kFlySpeed = 6.0f;
    /// Impulse (not scaled by mass) that throws a roller's halves apart.
    static constexpr float kRollerImpulse = 6.0f;
    /// World height below which hulls and roller halves are removed.
    static constexpr float kCleanUpHeight = -100.0f;

    /// The pre-fractured blade that stands in for this one when it breaks, with a Blast somewhere
    /// under it. It must be active (its pieces wait hidden) and not under the blade.
    engine::Ref<engine::FractureObject> fracturedCopy;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    /// Cuts `slice`'s object by the plane through the blade normal to its right axis into two
    /// hulls placed where the object was; a hull with a non-zero world velocity gets a body
    /// moving at exactly that velocity, a lower hull without one stays put under the object's
    /// parent. Destroys the object and returns true, or returns false (nothing changed) when the
    /// plane misses its mesh.
    bool SliceObstacle(Obstacle& slice, const engine::Vec3& upperVelocity,
                       const engine::Vec3& lowerVelocity);

  private:
    /// Splits a "Roller" into its "right" and "left" halves; false when one is missing.
    bool SplitRoller(engine::SceneObject& roller);
    void PayCut(const engine::Vec3& tipPosition);
    void Break();
    void Win();

    engine::Ref<AutoRotate> autoRotate;
    /// Set by the first score plane touched: the landing is heard once.
    bool landed = false;
};

}  // namespace game
