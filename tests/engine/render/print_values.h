#pragma once

#include <cmath>
#include <ostream>

#include <gmock/gmock.h>

#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/rect.h"

namespace glm {
// Readable failure messages for vectors, rectangles and boxes.
template <length_t L, class T, qualifier Q>
void PrintTo(const vec<L, T, Q>& v, std::ostream* os) {
    *os << "(";
    for (length_t i = 0; i < L; ++i)
        *os << (i ? ", " : "") << v[i];
    *os << ")";
}
}  // namespace glm

namespace engine {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
inline void PrintTo(const Bounds& b, std::ostream* os) {
    *os << "Bounds(centre ";
    glm::PrintTo(b.center, os);
    *os << ", extents ";
    glm::PrintTo(b.extents, os);
    *os << ")";
}
}  // namespace engine

namespace engine::testing {

/// Every component within `tolerance` of the expected vector.
MATCHER_P2(VecNear, expected, tolerance, "") {
    for (int i = 0; i < static_cast<int>(expected.length()); ++i)
        if (!(std::abs(arg[i] - expected[i]) <= tolerance))
            return false;
    return true;
}

}  // namespace engine::testing
