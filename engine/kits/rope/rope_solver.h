#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/render/main_camera_cache.h"

namespace engine {

class Camera;
class Collider;
class ParticleRope;
class Rigidbody;

/// Simulates the particles of the ropes that use it, in position-based steps: each substep
/// moves every particle by its velocity and gravity, then projects stretch, bend, pin and
/// collision constraints `iterations` times and takes the new velocities from the moves.
/// Collisions with the physics world are found once per step, with a margin that covers the
/// step's motion, and solved as planes within it. It steps only when told (RopeFixedUpdater
/// does, every physics step); one is added above ropes that have none.
class RopeSolver : public Component {
  public:
    /// m/s^2. Default (0, -9.81, 0).
    Vec3 gravity{0, -9.81f, 0};
    /// Share of velocity lost per second. Default 0.5.
    float damping = 0.5f;
    /// Constraint passes per substep. Default 1: more substeps serve a rope better than more
    /// passes.
    int iterations = 1;
    /// Metres beyond a particle's radius and reach in which contacts are gathered. Default 0.01.
    float collisionMargin = 0.01f;
    /// Coulomb-like friction of particles on colliders, 0..1. Default 0.3.
    float friction = 0.3f;
    /// Layers particles collide with. Default every layer.
    std::uint32_t collisionLayers = kAllLayers;

    /// A rope far out of view sleeps: once it has lain outside the main camera's view grown by
    /// `sleepMargin` metres on every side (so also that far behind the camera) for `sleepDelay`
    /// seconds, it is no longer simulated and the non-kinematic bodies pinned to it are put to
    /// sleep with it, as nothing holds them up meanwhile. It wakes as soon as it comes back
    /// within the grown view, one of its pins moves more than `wakeDistance` metres from where
    /// it slept, or a body pinned to it is woken. Negative: ropes never sleep. Default 10.
    float sleepMargin = 10.0f;
    /// Seconds. Default 1.
    float sleepDelay = 1.0f;
    /// Metres. Default 0.1.
    float wakeDistance = 0.1f;

    ~RopeSolver() override;

    /// One step of `dt` seconds split into `substeps`. Bodies pinned by ropes get the
    /// velocity change the pins asked of them, for the physics step that follows.
    void step(float dt, int substeps);

    /// Particle storage, by solver index. Positions are world metres.
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& velocities() const { return velocities_; }
    int particleSlots() const { return static_cast<int>(used_.size()); }
    /// An index out of the storage changes nothing and says so on the engine's warnings.
    void setParticle(int index, const Vec3& position, const Vec3& velocity);

    void awake() override;
    void onDestroy() override;

  private:
    friend class ParticleRope;

    struct BodyWork {
        Rigidbody* body = nullptr;
        Vec3 x{0}, previous{0}, v{0}, v0{0}, gravity{0};
        float invMass = 0;
    };
    struct PinWork {
        ParticleRope* rope = nullptr;
        int pinIndex = 0;
        int particle = 0;
        int ropeIndex = 0;  // the particle's place along its rope
        int body = -1;
        Vec3 target{0};  // world, for pins without a dynamic body
        Vec3 arm{0};     // from the body's position, for pins on a dynamic body
        float compliance = 0;
        float breakThreshold = 0;
        float lambda = 0;
    };
    struct ContactWork {
        int particle = 0;
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
    };

    std::vector<int> allocate(int count, const std::vector<float>& invMasses,
                              const std::vector<float>& radii);
    void release(const std::vector<int>& indices);
    void addRope(ParticleRope& rope);
    void removeRope(ParticleRope& rope);

    /// Sleep rules for one simulated rope: true while it sleeps this step.
    bool sleeps(ParticleRope& rope, const Camera* camera, float dt);
    bool pinsStirred(const ParticleRope& rope) const;
    void fallAsleep(ParticleRope& rope);

    void gatherPins();
    void settleNewRopes(float dt);
    void gatherContacts(float dt);
    void integrate(float h);
    void solveStretch(const ParticleRope& rope, float h, bool forward);
    void solveBend(const ParticleRope& rope, float h);
    void solvePins(float h);
    void solveTethers();
    void solveContacts();
    void finishSubstep(float h);
    void applyBodyImpulses(float dt);

    std::vector<Vec3> positions_;
    std::vector<Vec3> previous_;
    std::vector<Vec3> velocities_;
    std::vector<float> invMasses_;
    std::vector<float> radii_;
    std::vector<char> used_;
    std::vector<char> simulated_;

    std::vector<ParticleRope*> ropes_;
    std::vector<ParticleRope*> stepping_;
    std::vector<BodyWork> bodies_;
    std::vector<PinWork> pins_;
    std::vector<ContactWork> contacts_;
    std::vector<float> stretchLambdas_;
    MainCameraCache mainCamera_;
};

}  // namespace engine
