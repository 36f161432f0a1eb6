#include "game/props/plug.h"

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_sounds.h"
#include "game/props/particle_auto_destroy.h"

namespace game {

void Plug::update() {
    if (genSparkRemainTime > 0)
        genSparkRemainTime -= engine().time().deltaTime();
}

void Plug::onCollisionEnter(const engine::Collision&) {
    // Heard as the plug strikes, not again every few frames while it lies sparking.
    if (startSpark())
        GameSounds::play(engine(), Sound::TvSparks);
}

void Plug::onCollisionStay(const engine::Collision&) {
    GenSparkEffect();
}

void Plug::GenSparkEffect() {
    startSpark();
}

bool Plug::startSpark() {
    if (genSparkRemainTime > 0)
        return false;
    genSparkRemainTime = genSparkInterval1;
    const GameController* controller = GameController::ins.get();
    if (!controller || !controller->TvSparkEffectTemplate)
        return false;
    engine::SceneObject* spark = engine::instantiate(*controller->TvSparkEffectTemplate, scene());
    if (!spark)
        return false;
    // Looping sparks in the plug's own space: they ride with the plug until the clean-up.
    for (engine::ParticleSystem* system : spark->getComponents<engine::ParticleSystem>()) {
        system->looping = true;
        system->simulationSpace = engine::ParticleSimulationSpace::Local;
    }
    spark->node().setParent(&node(), true);
    spark->addComponent<ParticleAutoDestroy>();
    spark->node().setLocalPosition(engine::Vec3(0.0f));
    return true;
}

}  // namespace game
