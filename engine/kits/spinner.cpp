#include "engine/kits/spinner.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace engine {

void Spinner::update() {
    const float degrees = speed * engine().time().deltaTime();
    // Multiplying on the right turns about the node's own axis rather than its parent's.
    node().setLocalRotation(node().localRotation() * angleAxis(degrees, axis));
}

}  // namespace engine
