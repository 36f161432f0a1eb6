#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/kits/rope/rope_generation_job.h"
#include "engine/kits/rope/rope_path.h"

namespace engine {

/// A rope's rest shape: a path and how densely to fill it with particles. Generating lays the
/// particles along the path at equal spacing, both ends included, in the path's space (the
/// rope object's local space). A rope copies the particles when the blueprint is assigned.
class RopeBlueprint {
  public:
    /// Most particles one blueprint makes, so a typo in content cannot eat the memory.
    static constexpr int kMaxParticles = 4096;

    /// `resolution`: particles per metre of path.
    explicit RopeBlueprint(float resolution = 10.0f) : resolution_(resolution) {}

    float resolution() const { return resolution_; }
    /// Particles per metre; a value that is not positive gives the fewest particles (two).
    void setResolution(float resolution) { resolution_ = resolution; }

    RopePath& path() { return path_; }
    const RopePath& path() const { return path_; }

    /// Lays the particles along the path as it is now. The returned job reports when they are
    /// ready; a path with fewer than two control points yields no particles.
    std::shared_ptr<RopeGenerationJob> generate();

    /// Particles of the last generation.
    int activeParticleCount() const { return static_cast<int>(positions_.size()); }
    /// Path space (the rope object's local space).
    const std::vector<Vec3>& positions() const { return positions_; }
    /// 1 / mass; 0 for a particle that only pins move.
    const std::vector<float>& invMasses() const { return invMasses_; }
    /// Collision radius, metres.
    const std::vector<float>& radii() const { return radii_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    /// Metres between neighbouring particles at rest.
    float restLength() const { return restLength_; }
    /// Length of the path as last generated, metres.
    float pathLength() const { return pathLength_; }
    /// Bumped by every generation.
    std::uint64_t version() const { return version_; }

  private:
    float resolution_;
    RopePath path_;
    std::vector<Vec3> positions_;
    std::vector<float> invMasses_;
    std::vector<float> radii_;
    std::vector<Color> colors_;
    std::vector<Vec3> normals_;
    float restLength_ = 0;
    float pathLength_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace engine
