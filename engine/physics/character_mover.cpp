/*
 * Moves an upright capsule by sweeping it instead of applying forces. move() frees the capsule
 * from overlaps, lifts it by up to the step offset, runs a horizontal pass, then a vertical pass
 * that also takes the lift back, and frees it again before writing the node's position.
 * simpleMove() builds the displacement for move() from a speed and its own fall speed, and reads
 * the flags of the last move to know when to reset that fall.
 */
#include "engine/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/internal/capsule_caster.h"
#include "engine/physics/internal/physics_scene.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
/// Normals pointing down more steeply than this are a ceiling.
constexpr float kCeilingY = -0.7f;

/// One pass of collide-and-slide. A side pass slides along walls horizontally and walks up
/// slopes it may climb; a vertical pass stops on ground and ceilings and slides down slopes
/// that are too steep.
class Slider {
  public:
    Slider(const CapsuleCaster& caster, float skin, float walkableY)
        : caster_(caster), skin_(skin), walkableY_(walkableY) {}

    Vec3 run(Vec3 center, Vec3 delta, bool sidePass) {
        const Vec3 original = delta;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float length = glm::length(delta);
            if (length < 1e-6f)
                break;
            const Vec3 dir = delta / length;
            // The sweep reaches one skin width beyond the motion, so a surface just past its end
            // is noticed in time to keep the gap.
            const auto hit = caster_.sweep(center, center + dir * (length + skin_));
            if (!hit) {
                center += delta;
                break;
            }
            // With length 1, skin 0.08 and a hit at fraction 0.5, travel is 0.54 - 0.08 = 0.46 and
            // 0.54 is left to slide. A hit nearer than the skin would give a negative travel,
            // hence the clamp to 0.
            const float travel = std::clamp(hit->fraction * (length + skin_) - skin_, 0.0f, length);
            center += dir * travel;
            Vec3 rest = dir * (length - travel);
            const Vec3 n = hit->normal;
            const bool walkable = n.y >= walkableY_;
            if (walkable)
                flags = flags | CollisionFlags::Below;
            else if (n.y <= kCeilingY)
                flags = flags | CollisionFlags::Above;
            else
                flags = flags | CollisionFlags::Sides;
            if (!sidePass) {
                if (walkable || n.y <= kCeilingY)
                    break;
                rest -= n * glm::dot(rest, n);  // slide down a steep slope
            } else if (walkable) {
                rest -= n * glm::dot(rest, n);  // up the slope
            } else {
                // Flattening the normal keeps a steep slope from turning sideways motion into a
                // climb. A normal with almost no horizontal part cannot be normalised this way and
                // is used as it is.
                Vec3 wall(n.x, 0, n.z);
                const float w = glm::length(wall);
                wall = w > 1e-6f ? wall / w : n;
                rest -= wall * glm::dot(rest, wall);
            }
            // Stops once the slide no longer gains ground along the requested motion, as in a
            // corner that turns it back.
            if (glm::dot(rest, original) <= 0)
                break;
            delta = rest;
        }
        return center;
    }

    // Gathers over all runs, so both passes of a move share one Slider and each move starts a new
    // one.
    CollisionFlags flags = CollisionFlags::None;

  private:
    const CapsuleCaster& caster_;
    float skin_;
    float walkableY_;
};

}  // namespace

void CharacterMover::setRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    shapeChanged();
}

void CharacterMover::setHeight(float height) {
    height_ = std::max(height, 0.0f);
    shapeChanged();
}

void CharacterMover::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

// The axis stays at the ColliderShape default of 1 (Y), which keeps the capsule upright.
ColliderShape CharacterMover::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.center = center_;
    return s;
}

CollisionFlags CharacterMover::move(const Vec3& displacement) {
    PhysicsScene* world = physicsScene();
    if (!world || !isActiveAndEnabled())
        return CollisionFlags::None;
    world->prepare();
    Node& n = node();
    const Vec3 scale = n.lossyScale();
    const float radius = std::max(radius_ * std::max(std::abs(scale.x), std::abs(scale.z)), 1e-4f);
    const float height = std::max(height_ * std::abs(scale.y), 2.0f * radius);
    const CapsuleCaster caster(*world, n, sceneObject().layer(), radius, height);
    const Vec3 offset = center_ * scale;
    const Vec3 start = n.position();
    Vec3 center = start + offset;

    auto pushOut = [&] {
        for (int i = 0; i < kDepenetrationIterations; ++i) {
            const Vec3 push = caster.depenetration(center);
            if (glm::length(push) < 1e-6f)
                break;
            center += push * 1.001f;
        }
    };

    pushOut();
    const float walkableY = std::cos(glm::radians(std::clamp(slopeLimit_, 0.0f, 90.0f)));
    // The small allowance on walkableY lets a slope exactly at the limit count as walkable despite
    // rounding.
    Slider slider(caster, std::max(skinWidth_, 1e-3f), walkableY - 1e-4f);
    if (glm::length(displacement) >= minMoveDistance_) {
        const Vec3 vertical(0, displacement.y, 0);
        const Vec3 horizontal(displacement.x, 0, displacement.z);
        // Step up first, so low steps are cleared by the side pass, and come down again after.
        float lifted = 0;
        if (stepOffset_ > 0 && glm::length(horizontal) > 1e-6f) {
            const Vec3 up(0, stepOffset_, 0);
            const auto hit = caster.sweep(center, center + up + Vec3(0, skinWidth_, 0));
            // With a step of 0.3, a skin of 0.08 and a ceiling at fraction 0.5, the lift is 0.19 -
            // 0.08 = 0.11.
            lifted = hit ? std::max(hit->fraction * (stepOffset_ + skinWidth_) - skinWidth_, 0.0f)
                         : stepOffset_;
            center.y += lifted;
        }
        center = slider.run(center, horizontal, true);
        // Takes back the lift actually gained: a displacement of -0.01 after a lift of 0.3 sweeps
        // down 0.31, ending on the step if the side pass got over it.
        center = slider.run(center, vertical - Vec3(0, lifted, 0), false);
    }
    pushOut();

    const Vec3 end = center - offset;
    n.setPosition(end);
    const float dt = engine().time().deltaTime();
    velocity_ = dt > 0 ? (end - start) / dt : Vec3(0, 0, 0);
    flags_ = slider.flags;
    return flags_;
}

bool CharacterMover::simpleMove(const Vec3& speed) {
    PhysicsScene* world = physicsScene();
    if (!world || !isActiveAndEnabled())
        return false;
    const float dt = engine().time().deltaTime();
    if (isGrounded())
        fallSpeed_ = 0;
    // A grounded mover still gets one frame of gravity, so it presses down: -9.81 m/s2 over 0.02 s
    // gives -0.196 m/s.
    fallSpeed_ += world->gravity().y * dt;
    move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (isGrounded())
        fallSpeed_ = 0;
    return isGrounded();
}

}  // namespace engine
