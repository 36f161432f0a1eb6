#pragma once

#include "engine/core/component.h"

/// A TV set shown as goods in a doorway, with a power cord that ends in a plug.
class Tv : public engine::Component {
  public:
    /// Called by the door for every TV under it once the door has finished rising. Switching
    /// the cord on and letting the plug drop comes with the rope kit; until then the plug stays
    /// where the template puts it.
    virtual void AppearRope() {}
};
