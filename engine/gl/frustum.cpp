#include "engine/gl/frustum.h"

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix: a clip coordinate is row_i . p, and "inside" is -w <= c_i <= w.
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(axis * 2)] = w + row(axis);
        planes_[static_cast<std::size_t>(axis * 2 + 1)] = w - row(axis);
    }
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vec4& plane : planes_) {
        const Vec3 n(plane);
        // The box corner furthest along the plane's normal.
        const float reach = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + plane.w + reach < 0.0f)
            return false;
    }
    return true;
}

}  // namespace engine
