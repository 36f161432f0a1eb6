#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

/// A sphere; a non-uniform node scale uses its largest axis.
class SphereCollider : public Collider {
  public:
    /// Local units. Default 0.5.
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Local offset of the centre. Default (0, 0, 0).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
    Vec3 center_{0, 0, 0};
};

}  // namespace engine
