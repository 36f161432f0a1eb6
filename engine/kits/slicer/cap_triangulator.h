#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// Fills flat regions bounded by closed loops of 2D points with triangles, working out from
/// how the loops nest which ones are holes (a loop inside an odd number of others) and which are
/// outlines (inside an even number: islands in holes are filled again). Holes are joined to their
/// outline by a bridge to a visible outline vertex, then the outline is ear-clipped. Collinear
/// runs, repeated points and loops that touch at a point are allowed.
class CapTriangulator {
  public:
    /// `loops` hold indices into `points`, each loop in either direction (closing edge implied);
    /// loops of fewer than three distinct points or no area are ignored. Returns three indices
    /// per triangle, each triangle counter-clockwise (positive area in x-right, y-up axes).
    static std::vector<std::uint32_t> triangulate(const std::vector<glm::dvec2>& points,
                                                  const std::vector<std::vector<int>>& loops);
};

}  // namespace engine
