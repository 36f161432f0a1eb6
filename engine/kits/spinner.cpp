#include "engine/kits/spinner.h"

#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"

namespace engine {

const Quat& Spinner::turnBy(float degrees) {
    // Bit for bit: a -0 angle or axis gives a quaternion whose zeros differ in sign.
    if (!turn_.valid || std::memcmp(&turn_.degrees, &degrees, sizeof degrees) != 0 ||
        std::memcmp(&turn_.axis, &axis, sizeof axis) != 0) {
        turn_.degrees = degrees;
        turn_.axis = axis;
        turn_.rotation = angleAxis(degrees, axis);
        turn_.valid = true;
    }
    return turn_.rotation;
}

void Spinner::update() {
    const float degrees = speed * engine().time().deltaTime();
    // Multiplying on the right turns about the node's own axis rather than its parent's.
    node().setLocalRotation(node().localRotation() * turnBy(degrees));
}

}  // namespace engine
