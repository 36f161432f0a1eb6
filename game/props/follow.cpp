/*
 * Copies the target's position in each fixed step, if there is a target.
 */
#include "game/props/follow.h"

namespace game {

void Follow::fixedUpdate() {
    if (target)
        node().setPosition(target->position() + offset);
}

}  // namespace game
