#include "game/props/auto_rotate.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace game {

void AutoRotate::update() {
    const engine::Vec3 step = rotataSpeed * engine().time().deltaTime();
    // Z, then X, then Y, like any other Euler turn, about the object's own axes.
    node().setLocalRotation(node().localRotation() * engine::eulerToQuat(step));
}

}  // namespace game
