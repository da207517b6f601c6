#pragma once
// Triangles for navigation tests: flat quads and boxes, as the physics system reports colliders.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nav/NavSurface.h"

namespace sk::test {

struct Tris {
    std::vector<Vec3> v;
    std::vector<int> i;

    // A horizontal rectangle at height y.
    Tris& quad(float x0, float z0, float x1, float z1, float y = 0.0f) {
        return face({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
    }
    // A vertical rectangle in the plane z = const.
    Tris& wall(float x0, float x1, float z, float y0, float y1) {
        return face({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
    }
    // A closed box from its centre and half sizes.
    Tris& box(const Vec3& c, const Vec3& h) {
        const int b = static_cast<int>(v.size());
        for (int k = 0; k < 8; ++k)
            v.push_back({c.x + ((k & 1) ? h.x : -h.x), c.y + ((k & 2) ? h.y : -h.y),
                         c.z + ((k & 4) ? h.z : -h.z)});
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& f : faces)
            for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) i.push_back(b + k);
        return *this;
    }
    // Two triangles over four corners in order.
    Tris& face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        const int n = static_cast<int>(v.size());
        for (const Vec3& p : {a, b, c, d}) v.push_back(p);
        for (int k : {0, 1, 2, 0, 2, 3}) i.push_back(n + k);
        return *this;
    }
};

inline std::unique_ptr<NavSurface> build_surface(const Tris& t, const NavSettings& s = {},
                                                 int threads = 0) {
    std::string error;
    auto surface = NavSurface::build(t.v, t.i, s, error, threads);
    EXPECT_TRUE(surface) << error;
    return surface;
}

// A 40 x 40 m ground with a 4 x 2 x 4 m box in the middle.
inline Tris ground_with_box() {
    Tris t;
    t.quad(-20, -20, 20, 20).box({0, 1, 0}, {2, 1, 2});
    return t;
}

}  // namespace sk::test
