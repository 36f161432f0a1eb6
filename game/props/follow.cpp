#include "game/props/follow.h"

void Follow::fixedUpdate() {
    if (target)
        node().setPosition(target->position() + offset);
}
