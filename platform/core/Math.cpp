#include "platform/core/Math.h"

#include <cmath>

namespace sk {

// sin_f, cos_f, acos_f and asin_f live with the C library's names in DetMath.cpp.

Quat angle_axis(float angle, const Vec3& axis) {
    const float half = angle * 0.5f;
    const float s = sin_f(half);
    return Quat(cos_f(half), axis.x * s, axis.y * s, axis.z * s);
}

float distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Quat identity_quat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat quat_from_euler_deg(const Vec3& deg) {
    const Quat qx = glm::angleAxis(glm::radians(deg.x), kRight);
    const Quat qy = glm::angleAxis(glm::radians(deg.y), kWorldUp);
    const Quat qz = glm::angleAxis(glm::radians(deg.z), kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 euler_deg_from_quat(const Quat& q) {
    // Inverse of Y * X * Z: read the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    // Rounding can push sx just past 1, where asin would return NaN.
    float x = std::asin(sx < -1.0f ? -1.0f : (sx > 1.0f ? 1.0f : sx));
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, yaw and roll turn about the same axis, so roll stays 0 and yaw
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {glm::degrees(x), glm::degrees(y), glm::degrees(z)};
}

Quat look_rotation(const Vec3& dir, const Vec3& up, const Quat& current) {
    const float len = glm::length(dir);
    // Written as a negated test so that a NaN length also returns current.
    if (!(len > 1e-12f)) return current;
    const Vec3 f = dir / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along the up hint: the current forward serves as the hint instead.
        r = glm::cross(current * kForward, f);
        // If current's forward lies along dir too, its right axis is perpendicular to dir and
        // serves directly.
        if (glm::length(r) < 1e-6f) r = current * kRight;
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

}  // namespace sk
