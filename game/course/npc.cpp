#include "game/course/npc.h"

#include "game/flow/game_controller.h"

void Npc::OnStart() {
    Actor::OnStart();
    if (nameText && GameController::ins)
        nameText->setText(GameController::ins->GetRandomName());
}
