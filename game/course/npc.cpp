/*
 * Passes the runner's frame, start and physics steps on to Actor, adding a random name at start-up
 * and ignoring triggers.
 */
#include "game/course/npc.h"

#include "game/flow/game_controller.h"

namespace game {

void Npc::OnUpdate() {
    Actor::OnUpdate();
}

void Npc::OnStart() {
    Actor::OnStart();
    if (nameText && GameController::ins)
        nameText->setText(GameController::ins->GetRandomName());
}

void Npc::OnFixedUpdate() {
    Actor::OnFixedUpdate();
}

void Npc::onTriggerEnter(engine::Collider& /*other*/) {}

}  // namespace game
