#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// What a particle system does once it has stopped and its last particle is gone.
enum class ParticleStopAction { None, Disable, Destroy, Callback };
/// How the node's scale reaches the particles.
enum class ParticleScalingMode { Hierarchy, Local, Shape };
/// Where particles live once emitted.
enum class ParticleSimulationSpace { Local, World };

/// A CPU particle system: emits for `duration` seconds (forever when looping), each particle
/// living `startLifetime` seconds, moving at `startSpeed` in a random direction within a cone
/// about the node's +Z. The renderer draws `particles()` as camera-facing quads.
class ParticleSystem : public Component {
  public:
    struct Particle {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    // Main settings.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    /// Colour at the end of a particle's life; the colour blends from startColor to this.
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleScalingMode scalingMode = ParticleScalingMode::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    /// Emission.
    float rateOverTime = 10.0f;
    int burstCount = 0;  // emitted at once when playing starts
    int maxParticles = 200;
    /// Shape: half-angle in degrees of the emission cone (180 emits in every direction).
    float coneAngle = 25.0f;

    /// Called when the system has stopped with stopAction Callback.
    std::function<void()> onStopped;

    void play();
    /// Stops emitting; particles alive live out their lifetime.
    void stop();
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    /// Not emitting and no particle left.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && (looping || time_ < duration); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour of a particle now, from its age.
    Color colorOf(const Particle& p) const;

    /// Advances the simulation by `dt` seconds (also what update does).
    void simulate(float dt);

    void awake() override;
    void update() override;

  private:
    void emit(int count);
    void finish();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool stoppedReported_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine
