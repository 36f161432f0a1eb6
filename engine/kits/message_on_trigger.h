#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class Collider;

/// Binds a trigger in a scene to an operation elsewhere: the first collider on `layer` (any
/// layer when empty) that enters this object's trigger makes it send `message` to the object at
/// `target` (a scene path such as "GameController", looked up when it fires, so a level template
/// can reach objects of the scene it is loaded into). It fires once; a missing target is
/// reported once on stderr and the trigger stays spent.
class MessageOnTrigger : public Component {
  public:
    std::string target;
    std::string message;
    std::string layer;

    void onTriggerEnter(Collider& other) override;

    bool fired() const { return fired_; }

  private:
    bool fired_ = false;
};

}  // namespace engine
