#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

/// An oriented box aligned with its node's axes.
class BoxCollider : public Collider {
  public:
    /// Full edge lengths in local units. Default (1, 1, 1).
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
    /// Local offset of the box's centre. Default (0, 0, 0).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    ColliderShape shape() const override;

  private:
    Vec3 size_{1, 1, 1};
    Vec3 center_{0, 0, 0};
};

}  // namespace engine
