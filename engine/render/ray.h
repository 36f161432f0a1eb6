#pragma once

#include "engine/core/math.h"

namespace engine {

/// A half-line: where it starts and the unit direction it goes (world space, metres).
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    /// The point `distance` metres along the ray.
    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
