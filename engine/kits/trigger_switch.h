#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

class Collider;

/// A trigger that changes the scene when something arrives: the first collider on `layer` (any
/// layer when empty) entering this object's trigger deactivates every object of `deactivate`,
/// then activates every object of `activate`. It fires once, so a level can set off a prop
/// (a body that starts moving as it appears) or close other paths for good.
class TriggerSwitch : public Component {
  public:
    std::string layer;
    std::vector<Ref<SceneObject>> activate;
    std::vector<Ref<SceneObject>> deactivate;

    void onTriggerEnter(Collider& other) override;

    bool fired() const { return fired_; }

  private:
    bool fired_ = false;
};

}  // namespace engine
