#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class Collider;

/// A trigger that acts once: the first collider on `layer` (any layer when empty) entering this
/// object's trigger calls `fire`; later arrivals do nothing.
class OnceTrigger : public Component {
  public:
    std::string layer;

    void onTriggerEnter(Collider& other) final;

    bool fired() const { return fired_; }

  protected:
    virtual void fire() = 0;

  private:
    bool fired_ = false;
};

}  // namespace engine
