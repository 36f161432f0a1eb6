#pragma once

// Private to engine/physics: a Rigidbody's settings applied to its Bullet body.

#include "engine/core/math.h"

namespace engine {

struct BodySlot;

/// Mass and inertia (from the compound's solids), kinematic flags, gravity, damping, constraints,
/// sleep thresholds and continuous detection, all from the slot's Rigidbody.
void applyBodySettings(BodySlot& slot, const Vec3& gravity);

}  // namespace engine
