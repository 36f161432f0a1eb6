#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace engine {

/// Ties one particle to a point fixed in a collider's local space. On a collider of a dynamic
/// body the pull goes both ways; a static collider or a kinematic body holds the particle where
/// it is told.
struct RopePin {
    /// The particle's solver index (ParticleRope::solverIndex).
    int particle = -1;
    /// Empties when the collider is destroyed; the particle then hangs free.
    Ref<Collider> collider;
    /// In the collider node's local space.
    Vec3 offset{0, 0, 0};
    /// Kept for content; the particles carry no orientation.
    Quat restRotation{1, 0, 0, 0};
    /// Metres per newton (0 = rigid).
    float compliance = 0;
    /// Kept for content.
    float rotationalCompliance = 0;
    /// Newtons of pull at which the pin lets go for good; infinity never breaks.
    float breakThreshold = std::numeric_limits<float>::infinity();
};

/// A group of pins, of which the first `activeConstraintCount` take part.
class RopePinBatch {
  public:
    void addPin(int solverIndex, Collider* collider, const Vec3& offset, const Quat& restRotation,
                float compliance, float rotationalCompliance, float breakThreshold);
    void addPin(RopePin pin) { pins_.push_back(std::move(pin)); }

    int constraintCount() const { return static_cast<int>(pins_.size()); }
    int activeConstraintCount() const { return active_; }
    /// Clamped to 0..constraintCount.
    void setActiveConstraintCount(int count);

    const std::vector<RopePin>& pins() const { return pins_; }

  private:
    std::vector<RopePin> pins_;
    int active_ = 0;
};

}  // namespace engine
