#include "game/course/finish_line.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/characters/player.h"
#include "game/flow/game_controller.h"

namespace game {

void FinishLine::onTriggerEnter(engine::Collider& other) {
    // Whatever entered is judged by its layer; the winner is always the controller's player.
    if (other.sceneObject().layer() != scene().layers().nameToLayer("Player"))
        return;
    Player* player = GameController::ins ? GameController::ins->player.get() : nullptr;
    if (!player || player->m_state == Actor::State::Win)
        return;

    for (const auto& effect : effects)
        if (effect)
            effect->setActive(true);
    player->SetState(Actor::State::Win);
}

}  // namespace game
