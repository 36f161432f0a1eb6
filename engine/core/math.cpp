/*
 * Converts between Euler angles in degrees and quaternions, and builds, compares and blends
 * rotations. eulerToQuat and quatToEuler rest on the same turn order, so a change to one needs the
 * matching change in the other. Zero-length vectors are caught before they are divided by their
 * length.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float wrapDegrees(float d) {
    // fmod keeps the sign: -30 stays -30 and becomes 330 in the next step, while 750 becomes 30 at
    // once.
    d = std::fmod(d, 360.0f);
    if (d < 0)
        d += 360.0f;
    // Values a hair below 360 from rounding read better as 0.
    if (d >= 359.9999f)
        d = 0.0f;
    return d;
}
}  // namespace

Quat eulerToQuat(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

Vec3 quatToEuler(const Quat& rotation) {
    // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major in glm):
    // m[2][1] (row 1, col 2) = -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sx = -m[2][1];
    float x, y, z;
    // Past about 89.92 degrees of x, cos(x) nears zero and both arguments of each atan2 here
    // shrink with it, so y and z can no longer be told apart.
    if (std::fabs(sx) < 0.999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn about the vertical into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Example: x 90, y 50, z 20 comes back as 90, 30, 0, which is the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)),
            wrapDegrees(glm::degrees(z))};
}

Quat angleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len <= 1e-12f)
        return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len <= 1e-12f)
        return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) <= 1e-6f) {
        // Forward parallel to up: pick any right-hand axis perpendicular to forward.
        r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    // The second cross product squares the up axis to the other two even when `up` leans towards
    // forward.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
    // angle, so 0.7071 gives 90 degrees; the cap keeps a rounded value above 1 from making acos
    // return NaN.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

Quat slerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0) {
        end = -b;
        cosTheta = -cosTheta;
    }
    // Here theta is under about 1.8 degrees and sin(theta) is close to zero, so the ends are mixed
    // linearly instead of divided by it.
    if (cosTheta > 0.9995f) {
        return glm::normalize(Quat(glm::mix(a.w, end.w, t), glm::mix(a.x, end.x, t),
                                   glm::mix(a.y, end.y, t), glm::mix(a.z, end.z, t)));
    }
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return glm::normalize(Quat(a.w * wa + end.w * wb, a.x * wa + end.x * wb, a.y * wa + end.y * wb,
                               a.z * wa + end.z * wb));
}

}  // namespace engine
