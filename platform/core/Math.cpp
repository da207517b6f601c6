#include "platform/core/Math.h"

#include <cmath>

namespace sk {

namespace {

// The classic float kernels: polynomials in double on [-pi/4, pi/4], good to about 2^-30.
constexpr double kS1 = -0x15555554cbac77.0p-55, kS2 = 0x111110896efbb2.0p-59;
constexpr double kS3 = -0x1a00f9e2cae774.0p-65, kS4 = 0x16cd878c3b46a7.0p-71;
constexpr double kC0 = -0x1ffffffd0c5e81.0p-54, kC1 = 0x155553e1053a42.0p-57;
constexpr double kC2 = -0x16c087e80f1e27.0p-62, kC3 = 0x199342e0ee5069.0p-68;

double sin_kernel(double x) {
    const double z = x * x, w = z * z, r = kS3 + z * kS4, s = z * x;
    return (x + s * (kS1 + z * kS2)) + s * w * r;
}
double cos_kernel(double x) {
    const double z = x * x, w = z * z, r = kC2 + z * kC3;
    return ((1.0 + z * kC0) + w * kC1) + (w * z) * r;
}

// x = n * pi/2 + r with pi/2 in three parts (33 + 33 + 53 bits): exact products for n < 2^20.
int quadrant(float x, double& r) {
    constexpr double kInvPio2 = 6.36619772367581382433e-01;
    constexpr double kPio2_1 = 1.57079632673412561417e+00, kPio2_2 = 6.07710050630396597660e-11,
                     kPio2_2t = 2.02226624879595063154e-21;
    const double xd = x;
    const double n = std::nearbyint(xd * kInvPio2);
    r = ((xd - n * kPio2_1) - n * kPio2_2) - n * kPio2_2t;
    return static_cast<int>(static_cast<long long>(n) & 3);
}

constexpr float kFarAngle = 1.0e6f;  // beyond this no game angle goes; the library's answer will do

}  // namespace

float sin_f(float x) {
    if (!(std::fabs(x) < kFarAngle)) return std::isfinite(x) ? std::sin(x) : x - x;
    double r = 0.0;
    switch (quadrant(x, r)) {
        case 0:
            return static_cast<float>(sin_kernel(r));
        case 1:
            return static_cast<float>(cos_kernel(r));
        case 2:
            return static_cast<float>(-sin_kernel(r));
        default:
            return static_cast<float>(-cos_kernel(r));
    }
}

float cos_f(float x) {
    if (!(std::fabs(x) < kFarAngle)) return std::isfinite(x) ? std::cos(x) : x - x;
    double r = 0.0;
    switch (quadrant(x, r)) {
        case 0:
            return static_cast<float>(cos_kernel(r));
        case 1:
            return static_cast<float>(-sin_kernel(r));
        case 2:
            return static_cast<float>(-cos_kernel(r));
        default:
            return static_cast<float>(sin_kernel(r));
    }
}

namespace {

// Arc tangent in double for t >= 0: folded into [0, tan(pi/8)] and summed from its series, so
// that only IEEE operations decide the bits (the libraries' atan2f round apart too).
double atan_nonneg(double t) {
    constexpr double kPi2 = 1.57079632679489661923, kPi4 = 0.78539816339744830962;
    constexpr double kTanPi8 = 0.41421356237309504880;
    const bool invert = t > 1.0;
    if (invert) t = 1.0 / t;
    const bool shift = t > kTanPi8;
    if (shift) t = (t - 1.0) / (t + 1.0);
    const double z = t * t;
    double p = 1.0 / 25.0;  // 1 - z/3 + z^2/5 - ... to z^12/25: below 1e-11 for |t| <= tan(pi/8)
    for (int k = 23; k >= 1; k -= 2) p = 1.0 / k - z * p;
    double r = t * p;
    if (shift) r += kPi4;
    if (invert) r = kPi2 - r;
    return r;
}

}  // namespace

float acos_f(float c) {
    if (!(c >= -1.0f && c <= 1.0f)) return std::isnan(c) ? c : std::acos(c);
    if (c == -1.0f) return 3.14159265f;
    const double cd = c;
    return static_cast<float>(2.0 * atan_nonneg(std::sqrt((1.0 - cd) / (1.0 + cd))));
}

float asin_f(float s) {
    if (!(s >= -1.0f && s <= 1.0f)) return std::isnan(s) ? s : std::asin(s);
    const double a = std::fabs(static_cast<double>(s));
    const float r = static_cast<float>(atan_nonneg(a / std::sqrt((1.0 - a) * (1.0 + a))));
    return std::signbit(s) ? -r : r;
}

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
    float x = std::asin(sx < -1.0f ? -1.0f : (sx > 1.0f ? 1.0f : sx));
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {glm::degrees(x), glm::degrees(y), glm::degrees(z)};
}

Quat look_rotation(const Vec3& dir, const Vec3& up, const Quat& current) {
    const float len = glm::length(dir);
    if (!(len > 1e-12f)) return current;
    const Vec3 f = dir / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along the up hint: the current forward serves as the hint instead.
        r = glm::cross(current * kForward, f);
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
