#pragma once
// Private to platform/physics: small helpers shared by the collider shapes (validation messages,
// triangle lists for the navigation surface). Engine types only.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Math.h"

namespace sk::physics_detail {

inline bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline std::string show(float f) {
    std::string s = float_json(f).dump();
    return s;
}
inline std::string show(const Vec3& v) {
    return "[" + show(v.x) + ", " + show(v.y) + ", " + show(v.z) + "]";
}

// Appends triangle (a, b, c) of vertices already in `v` (absolute indices), turned so that
// cross(b - a, c - a) points away from `inside` (a point inside the convex solid). Zero-area
// triangles are dropped.
inline void push_outward(const std::vector<Vec3>& v, std::vector<int>& out, int a, int b, int c,
                         const Vec3& inside) {
    const Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(n, n) == 0.0f) return;
    const Vec3 mid = (v[a] + v[b] + v[c]) / 3.0f;
    if (glm::dot(n, mid - inside) < 0.0f) std::swap(b, c);
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// A capsule (a sphere when half_segment is 0) as a coarse latitude-longitude hull: 8 sectors,
// hemispheres in two bands each.
inline void append_capsule(std::vector<Vec3>& v, std::vector<int>& out, const Vec3& centre,
                           const Vec3& axis, float radius, float half_segment) {
    constexpr int kSectors = 8;
    Vec3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0, 1, 0)))
                                     : glm::normalize(glm::cross(axis, Vec3(1, 0, 0)));
    const Vec3 w = glm::cross(axis, u);
    const float c45 = std::sqrt(0.5f);
    // Rings from the bottom pole to the top pole: (height along axis, ring radius).
    std::vector<std::pair<float, float>> rings = {{-half_segment - radius, 0.0f},
                                                  {-half_segment - radius * c45, radius * c45},
                                                  {-half_segment, radius}};
    if (half_segment > 0.0f) rings.push_back({half_segment, radius});
    rings.push_back({half_segment + radius * c45, radius * c45});
    rings.push_back({half_segment + radius, 0.0f});
    std::vector<int> first(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) {
        first[r] = static_cast<int>(v.size());
        const int count = rings[r].second == 0.0f ? 1 : kSectors;
        for (int s = 0; s < count; ++s) {
            const float ang = 6.2831853f * static_cast<float>(s) / kSectors;
            v.push_back(centre + axis * rings[r].first +
                        (u * std::cos(ang) + w * std::sin(ang)) * rings[r].second);
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const bool lo_pole = rings[r].second == 0.0f;
        const bool hi_pole = rings[r + 1].second == 0.0f;
        for (int s = 0; s < kSectors; ++s) {
            const int s1 = (s + 1) % kSectors;
            const int a0 = first[r] + (lo_pole ? 0 : s), a1 = first[r] + (lo_pole ? 0 : s1);
            const int b0 = first[r + 1] + (hi_pole ? 0 : s), b1 = first[r + 1] + (hi_pole ? 0 : s1);
            if (!lo_pole) push_outward(v, out, a0, a1, b0, centre);
            if (!hi_pole) push_outward(v, out, a1, b1, b0, centre);
        }
    }
}

}  // namespace sk::physics_detail
