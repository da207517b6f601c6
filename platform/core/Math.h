#pragma once
// Vector maths for the engine and the game: glm types under short names, plus the few helpers
// with engine-specific rules (left-handed frame, forward +Z, up +Y; never a NaN from a look).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
// a + (b - a) * clamp01(t), component-wise, in single precision.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    const float c = clamp01(t);
    return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
}
float distance(const Vec3& a, const Vec3& b);

// Sine, cosine, arc cosine and arc sine that give the same bits on every build: the C libraries
// (glibc natively, musl in the WebAssembly build) round these differently in the last place, so
// the engine defines sinf, cosf, acosf, asinf itself (DetMath.cpp) and these are the same
// functions under its own names; std::sin and glm give the same bits too. Radians; within one ulp
// of the true value (0.501 measured).
float sin_f(float x);
float cos_f(float x);
float acos_f(float c);
float asin_f(float s);
// glm::angleAxis with sin_f / cos_f: `angle` in radians about the unit `axis`.
Quat angle_axis(float angle, const Vec3& axis);

Quat identity_quat();
// Euler angles in degrees, applied Z first, then X, then Y.
Quat quat_from_euler_deg(const Vec3& deg);
Vec3 euler_deg_from_quat(const Quat& q);
// The orientation whose forward (+Z) is `dir`, with `up` as the up hint. A zero `dir` gives
// `current`; a `dir` parallel to `up` uses current's forward as the up hint instead.
Quat look_rotation(const Vec3& dir, const Vec3& up = kWorldUp,
                   const Quat& current = Quat(1, 0, 0, 0));
// Spherical interpolation with t clamped into 0..1 (shortest path).
Quat slerp(const Quat& a, const Quat& b, float t);

}  // namespace sk
