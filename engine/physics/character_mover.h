#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace engine {

/// An upright capsule moved by the game, not by forces: move() sweeps it through the world and
/// slides it along what it hits, so it never passes through static colliders. Colliders on its
/// own object and below it are ignored. It acts as a kinematic body in the world: it meets
/// triggers and dynamic bodies bounce off it. The capsule's size scales with the node (radius by
/// the larger of X and Z, height by Y); rotation does not tilt it.
class CharacterMover : public Collider {
  public:
    /// Default 0.5.
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// End to end, caps included. Default 2.
    float height() const { return height_; }
    void setHeight(float height);
    /// Local offset of the capsule's centre. Default (0, 0, 0).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    /// The highest step it climbs without a slope, metres. Default 0.3.
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float offset) { stepOffset_ = offset; }
    /// Steepest walkable slope, degrees. Default 45.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    /// The gap it keeps to what it touches, metres. Default 0.08.
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width) { skinWidth_ = width; }
    /// Moves shorter than this are skipped. Default 0.001.
    float minMoveDistance() const { return minMoveDistance_; }
    void setMinMoveDistance(float distance) { minMoveDistance_ = distance; }

    /// Moves by `displacement` (world metres), sliding along what it hits; returns the sides
    /// that touched something. Does nothing while disabled or inactive.
    CollisionFlags move(const Vec3& displacement);
    /// Moves at `speed` (m/s, Y ignored) for the current delta time, with gravity pulling while
    /// it is not grounded; returns isGrounded().
    bool simpleMove(const Vec3& speed);

    /// Whether the last move ended touching ground it can stand on.
    bool isGrounded() const { return hasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Velocity of the last move (the distance travelled over the delta time), m/s.
    const Vec3& velocity() const { return velocity_; }

    ColliderShape shape() const override;

  protected:
    bool joinsBodies() const override { return false; }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 center_{0, 0, 0};
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;
};

}  // namespace engine
