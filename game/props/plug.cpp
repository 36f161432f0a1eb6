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
    GenSparkEffect();
}

void Plug::onCollisionStay(const engine::Collision&) {
    GenSparkEffect();
}

void Plug::GenSparkEffect() {
    if (genSparkRemainTime > 0)
        return;
    genSparkRemainTime = genSparkInterval1;
    const GameController* controller = GameController::ins.get();
    if (!controller || !controller->TvSparkEffectTemplate)
        return;
    engine::SceneObject* spark = engine::instantiate(*controller->TvSparkEffectTemplate, scene());
    if (!spark)
        return;
    // Looping sparks in the plug's own space: they ride with the plug until the clean-up.
    for (engine::ParticleSystem* system : spark->getComponents<engine::ParticleSystem>()) {
        system->looping = true;
        system->simulationSpace = engine::ParticleSimulationSpace::Local;
    }
    spark->node().setParent(&node(), true);
    spark->addComponent<ParticleAutoDestroy>();
    spark->node().setLocalPosition(engine::Vec3(0.0f));
    // Sparks come again and again while the plug touches something: under the rest, and the
    // first voice given up when many sounds play.
    GameSounds::play(engine(), Sound::TvSparks, 0.6f);
}

}  // namespace game
