#pragma once

#include <string>

#include "engine/kits/once_trigger.h"

namespace engine {

/// Binds a trigger in a scene to an operation elsewhere: on its one arrival (see OnceTrigger) it
/// sends `message` to the object at `target` (a scene path such as "GameController", looked up
/// when it fires, so a level template can reach objects of the scene it is loaded into). A
/// missing target is reported once on stderr and the trigger stays spent.
class MessageOnTrigger : public OnceTrigger {
  public:
    std::string target;
    std::string message;

  protected:
    void fire() override;
};

}  // namespace engine
