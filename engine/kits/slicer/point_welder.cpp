/*
 * Merges nearby points into shared ids through a hash grid of cells. Each call to weld searches
 * the cells around the point and returns the first id found in range; otherwise it stores the
 * point under the next id, so results depend on the order of calls.
 */
#include "engine/kits/slicer/point_welder.h"

#include <cmath>

namespace engine {

PointWelder::PointWelder(float tolerance) : tolerance_(tolerance), cellSize_(tolerance * 2.0f) {}

std::uint64_t PointWelder::cellKey(std::int64_t x, std::int64_t y, std::int64_t z) const {
    // 21 bits per axis is plenty for a mesh measured in tolerances; wrapping only costs a shared
    // bucket, never a wrong weld, since the distance is checked.
    const auto bits = [](std::int64_t v) { return static_cast<std::uint64_t>(v) & 0x1FFFFFull; };
    return bits(x) | (bits(y) << 21) | (bits(z) << 42);
}

int PointWelder::weld(const Vec3& point) {
    const auto cx = static_cast<std::int64_t>(std::floor(point.x / cellSize_));
    const auto cy = static_cast<std::int64_t>(std::floor(point.y / cellSize_));
    const auto cz = static_cast<std::int64_t>(std::floor(point.z / cellSize_));
    const float tolerance2 = tolerance_ * tolerance_;
    // A match differs by at most half a cell per axis, so adjacent cells suffice: with tolerance
    // 0.5, 1.3 (cell 1) finds 0.9 in cell 0.
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = cells_.find(cellKey(cx + dx, cy + dy, cz + dz));
                if (found == cells_.end())
                    continue;
                for (int id : found->second) {
                    const Vec3 d = points_[static_cast<std::size_t>(id)] - point;
                    // Distance is to the id's first point, so welds don't chain: with tolerance
                    // 0.5, 0.4 joins 0 but 0.8 gets a new id.
                    if (glm::dot(d, d) <= tolerance2)
                        return id;
                }
            }
    const int id = static_cast<int>(points_.size());
    points_.push_back(point);
    cells_[cellKey(cx, cy, cz)].push_back(id);
    return id;
}

}  // namespace engine
