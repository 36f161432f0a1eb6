/*
 * Chooses the removal trigger once, at start: a timer for a looping system, the stop callback
 * otherwise.
 */
#include "game/props/particle_auto_destroy.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/flow/common.h"

namespace game {

void ParticleAutoDestroy::start() {
    auto* system = sceneObject().getComponent<engine::ParticleSystem>();
    if (!system)
        return;
    if (system->looping) {
        TimingExtensions::Delay(*this, duration, [this] { OnParticleSystemStopped(); });
    } else {
        system->stopAction = engine::ParticleStopAction::Callback;
        // The callback holds a Ref and tests it when it fires, so a component already gone by then
        // is not called.
        engine::Ref<ParticleAutoDestroy> self(this);
        system->onStopped = [self] {
            if (self)
                self->OnParticleSystemStopped();
        };
    }
}

void ParticleAutoDestroy::OnParticleSystemStopped() {
    scene().destroy(sceneObject());
}

}  // namespace game
