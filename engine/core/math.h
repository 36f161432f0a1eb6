#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour, four floats in 0..1.
using Color = glm::vec4;

/// Quaternion of Euler angles in degrees, applied Z first, then X, then Y.
Quat eulerToQuat(const Vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, the inverse of eulerToQuat.
Vec3 quatToEuler(const Quat& rotation);
/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation turning +Z to `forward` with +Y as close to `up` as possible; identity for a zero
/// forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
/// Shortest-way spherical blend; `t` is not clamped.
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};

}  // namespace engine
