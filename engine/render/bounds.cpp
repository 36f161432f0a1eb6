/*
 * Tests, grows and transforms boxes, going through their min and max corners where that is simpler
 * than centre and half-size.
 */
#include "engine/render/bounds.h"

#include <glm/common.hpp>

namespace engine {

bool Bounds::contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

void Bounds::encapsulate(const Vec3& p) {
    *this = fromMinMax(glm::min(min(), p), glm::max(max(), p));
}

Bounds Bounds::transformed(const Mat4& transform) const {
    const Vec3 lo = min();
    const Vec3 hi = max();
    // Starts from corner 0 instead of a default box, which would pull the world origin into the
    // result.
    Bounds out{Vec3(transform * Vec4(lo, 1.0f)), Vec3(0.0f)};
    for (int i = 1; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        out.encapsulate(Vec3(transform * Vec4(corner, 1.0f)));
    }
    return out;
}

}  // namespace engine
