/*
 * Reads the light's direction from its node on each call, caching nothing.
 */
#include "engine/render/light.h"

#include "engine/core/node.h"

namespace engine {

Vec3 Light::direction() const {
    return node().forward();
}

}  // namespace engine
