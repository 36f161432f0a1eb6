#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/kits/rope/rope_blueprint.h"
#include "engine/kits/rope/rope_pin_constraints.h"

namespace engine {

class Collider;
class RopeSolver;

/// A pin as content writes it: which particle (negative counts from the far end, -1 is the
/// last), the collider and the offset in the collider node's local space.
struct RopePinDef {
    int particle = 0;
    Ref<Collider> collider;
    Vec3 offset{0, 0, 0};
};

/// A rope of particles simulated by the RopeSolver on its object or nearest ancestor (one is
/// added to its own object when there is none). Particles live in world space; a blueprint gives
/// their rest shape in this object's local space. Neighbouring particles keep their rest
/// spacing (stretch), every three resist bending, particles collide with the physics world's
/// colliders (never with the ones the rope is pinned to), and pins tie particles to colliders.
///
/// A disabled rope is neither simulated nor drawn; enabling it lays its particles out afresh
/// along the blueprint at the object's pose then, at rest.
class ParticleRope : public Component {
  public:
    /// Metres the middle of three neighbouring particles may stray from their centre before
    /// the rope resists bending. Default 0.025.
    float maxBending = 0.025f;
    /// Metres per newton of stretch (0 = inextensible). Default 0.
    float stretchCompliance = 0.0f;
    /// Softness of the bending resistance (0 = stiff). Default 0.
    float bendCompliance = 0.0f;
    /// Whether particles collide with colliders. Default true.
    bool collisions = true;

    /// Content's way to lay out a rope: a polyline through these local points, filled with
    /// `resolution` particles per metre of `thickness` metres and `particleMass` kg each,
    /// built when the rope wakes unless a blueprint was assigned first; then `pins` are added.
    std::vector<Vec3> points;
    float resolution = 10.0f;
    float thickness = 0.05f;
    float particleMass = 0.1f;
    std::vector<RopePinDef> pins;

    ~ParticleRope() override;

    /// Gives the rope the blueprint's particles (its pins are cleared, as their indices change);
    /// null removes every particle from the solver.
    void setBlueprint(std::shared_ptr<const RopeBlueprint> blueprint);
    const std::shared_ptr<const RopeBlueprint>& blueprint() const { return blueprint_; }

    /// Particles of this rope in the solver (0 without a blueprint or before the rope woke).
    int particleCount() const { return static_cast<int>(indices_.size()); }
    /// Where particle i lives in its solver, or -1 out of range.
    int solverIndex(int particle) const;
    const std::vector<int>& solverIndices() const { return indices_; }
    /// World position of particle i (origin out of range).
    Vec3 particlePosition(int particle) const;
    float particleRadius(int particle) const;
    /// Rest spacing of neighbouring particles, metres.
    float restLength() const { return restLength_; }
    /// Sum of the distances between neighbouring particles now, metres.
    float currentLength() const;
    RopeSolver* solver() const;

    /// The pins to edit; they take effect at markPinConstraintsChanged.
    RopePinConstraints& pinConstraints() { return pinConstraints_; }
    /// Hands the edited pins to the solver (pins naming no particle of this rope are skipped).
    void markPinConstraintsChanged();
    /// The pins the solver applies now.
    const std::vector<RopePin>& activePins() const { return activePins_; }
    /// Drops an applied pin for good (a broken pin).
    void breakPin(int index);

    /// Simulated (and drawn) now: enabled, active, with particles.
    bool isSimulated() const;
    /// Simulated but asleep, far out of view (RopeSolver's sleep rules): it keeps its shape
    /// and is still drawn, but does not move until it wakes.
    bool isAsleep() const { return asleep_; }

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

  private:
    void ensureSolver();
    void allocate();
    void release();
    void layOut();
    void buildFromFields();

    friend class RopeSolver;

    Ref<RopeSolver> solver_;
    std::shared_ptr<const RopeBlueprint> blueprint_;
    std::vector<int> indices_;
    float restLength_ = 0;
    RopePinConstraints pinConstraints_;
    std::vector<RopePin> activePins_;
    /// Laid out or pinned anew: the solver brings the particles to their pins before moving
    /// them, so a pin that starts away from its particle does not fling the rope.
    bool needsSettling_ = false;
    bool asleep_ = false;
    /// Seconds spent far out of view, awake.
    float outOfViewTime_ = 0;
    /// Where each active pin was when the rope fell asleep.
    std::vector<Vec3> sleepPinPositions_;
};

}  // namespace engine
