#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/kits/once_trigger.h"

namespace engine {

/// A trigger that changes the scene when something arrives: on its one arrival (see
/// OnceTrigger) it deactivates every object of `deactivate`, then activates every object of
/// `activate`, so a level can set off a prop (a body that starts moving as it appears) or close
/// other paths for good.
class TriggerSwitch : public OnceTrigger {
  public:
    std::vector<Ref<SceneObject>> activate;
    std::vector<Ref<SceneObject>> deactivate;

  protected:
    void fire() override;
};

}  // namespace engine
