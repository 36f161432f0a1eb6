/*
 * Measures how far the object lies behind the main camera and, past the limit, sleeps its body and
 * switches itself off.
 */
#include "game/props/freeze_when_left_behind.h"

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

void FreezeWhenLeftBehind::update() {
    const engine::Camera* camera = camera_.get(scene());
    if (!camera)
        return;
    const engine::Node& eye = camera->node();
    // The camera looks down at the road: its heading is its forward flattened.
    engine::Vec3 heading = eye.forward();
    heading.y = 0.0f;
    // A camera looking straight down has no level heading to normalize.
    if (glm::length(heading) < 1e-4f)
        return;
    heading = glm::normalize(heading);
    // Negative means behind: with a distance of 10, -8 stays awake and -12 freezes.
    if (glm::dot(node().position() - eye.position(), heading) > -distance)
        return;
    if (auto* body = sceneObject().getComponent<engine::Rigidbody>())
        body->sleep();
    setEnabled(false);
}

}  // namespace game
