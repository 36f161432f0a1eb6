#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Collider;
}

namespace game {

/// A trigger across the road at the end of the course: the runner crossing it switches on the
/// finish effects and wins.
class FinishLine : public engine::Component {
  public:
    // Scene-set.
    /// Finish effects, inactive until the runner crosses; switched on in this order.
    std::vector<engine::Ref<engine::SceneObject>> effects;

    /// Something on the layer "Player" crossing declares the controller's player the winner,
    /// once: when the player has already won, nothing happens.
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
