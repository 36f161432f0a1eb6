/*
 * Writes the mode and scale anew in every update, so child systems added later and a changed
 * psScaleFloat take effect too.
 */
#include "game/props/particle_scale.h"

#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"

namespace game {

void ParticleScale::update() {
    for (engine::ParticleSystem* system :
         sceneObject().getComponentsInChildren<engine::ParticleSystem>()) {
        system->scalingMode = engine::ParticleScalingMode::Local;
        system->node().setLocalScale(engine::Vec3(psScaleFloat));
    }
}

}  // namespace game
