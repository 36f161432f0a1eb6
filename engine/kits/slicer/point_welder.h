#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Gives points closer than a tolerance one shared id, so cut points that two neighbouring
/// triangles computed separately (from split vertices, or with rounding) join into one loop.
class PointWelder {
  public:
    /// `tolerance` in the points' own units; must be > 0.
    explicit PointWelder(float tolerance);

    /// The id of an earlier point within the tolerance, or a new id (0, 1, 2, ... in order).
    int weld(const Vec3& point);
    /// The first point given each id.
    const std::vector<Vec3>& points() const { return points_; }

  private:
    struct CellHash {
        std::size_t operator()(std::uint64_t key) const { return key * 0x9E3779B97F4A7C15ull; }
    };
    std::uint64_t cellKey(std::int64_t x, std::int64_t y, std::int64_t z) const;

    float tolerance_;
    float cellSize_;
    std::vector<Vec3> points_;
    std::unordered_map<std::uint64_t, std::vector<int>, CellHash> cells_;
};

}  // namespace engine
