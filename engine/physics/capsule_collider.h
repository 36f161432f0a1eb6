#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

/// A capsule along one local axis: a cylinder with two half-sphere caps.
class CapsuleCollider : public Collider {
  public:
    /// Local units. Default 0.5.
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Length from end to end, caps included (at least 2 x radius). Default 2.
    float height() const { return height_; }
    void setHeight(float height);
    /// The long axis: 0 = X, 1 = Y (default), 2 = Z.
    int direction() const { return direction_; }
    void setDirection(int axis);
    /// Local offset of the centre. Default (0, 0, 0).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    Vec3 center_{0, 0, 0};
};

}  // namespace engine
