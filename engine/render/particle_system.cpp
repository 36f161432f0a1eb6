/*
 * Runs particles on the CPU: update passes the frame time to simulate, which emits, moves and ages
 * particles, drops the dead ones and then checks for the end. stop() or a spent duration ends
 * emission only; the stop action waits until the last particle has gone, and does not run again
 * until play() arms it.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void ParticleSystem::awake() {
    if (playOnAwake)
        play();
}

void ParticleSystem::play() {
    playing_ = true;
    stoppedReported_ = false;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    if (burstCount > 0)
        emit(burstCount);
}

void ParticleSystem::stop() {
    playing_ = false;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return glm::mix(startColor, endColor, t);
}

void ParticleSystem::emit(int count) {
    Random& random = engine().random();
    const Quat rotation = node().rotation();
    const Vec3 origin =
        simulationSpace == ParticleSimulationSpace::World ? node().position() : Vec3(0);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction within the cone about +Z.
        const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
        // Equal steps of z cover equal areas of a sphere, so a uniform z spreads directions
        // evenly. A cone angle of 90 gives z from 0 to 1, a half-sphere.
        const float z = random.range(cosMax, 1.0f);
        const float phi = random.range(0.0f, glm::two_pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 dir(r * std::cos(phi), r * std::sin(phi), z);
        if (simulationSpace == ParticleSimulationSpace::World)
            dir = rotation * dir;
        particles_.push_back({origin, dir * startSpeed, 0.0f, startLifetime, startSize});
    }
}

void ParticleSystem::simulate(float dt) {
    if (playing_) {
        if (isEmitting()) {
            emitDebt_ += rateOverTime * dt;
            // The fraction carries over: at 10 per second and steps of 0.25 s, 2.5 emits 2 and the
            // left-over 0.5 makes the next step emit 3.
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            emit(n);
        }
        time_ += dt;
        if (!looping && time_ >= duration)
            playing_ = false;
    }
    const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (isStopped() && !stoppedReported_)
        finish();
}

void ParticleSystem::finish() {
    // Set before the action, because a callback may call play(), which clears the flag for the new
    // run.
    stoppedReported_ = true;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            sceneObject().setActive(false);
            break;
        case ParticleStopAction::Destroy:
            scene().destroy(sceneObject());
            break;
        case ParticleStopAction::Callback:
            if (onStopped) {
                // The copy stays alive even if the callback replaces onStopped while it runs.
                auto callback = onStopped;
                callback();
            }
            break;
    }
}

void ParticleSystem::update() {
    simulate(engine().time().deltaTime());
}

}  // namespace engine
