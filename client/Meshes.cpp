/*
 * Builds triangle meshes in plain memory: unit primitives, and meshes from outside vertex and
 * index lists. Round shapes hand a profile to add_lathe and close their flat ends with add_disc,
 * flat ones use add_quad, and make_shape picks among them by enum. These helpers append to the
 * MeshData they are given and offset their indices by the vertex count found on entry, so pieces
 * can be stacked in one mesh. Outside lists go either through flat_mesh, which splits vertices per
 * triangle, or through terrain_surface, which keeps them shared.
 */
#include "client/Meshes.h"

#include <algorithm>
#include <cmath>

namespace sk::client {

namespace {

constexpr float kPi = 3.14159265358979f;

// The corners go round the quad and are split along a-c into abc and acd. They must run
// counter-clockwise seen from the side n points to, since n is stored as given and not checked
// against the winding.
void add_quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n, Vec3(1.0f)});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A surface of revolution about y from a profile of (radius, y) points with outward normals.
void add_lathe(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals,
               int segments) {
    // The profile has to run from low y to high y: that order makes the triangles below
    // counter-clockwise seen from outside. profile and normals are read in step, so they need the
    // same length.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto rows = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t r = 0; r < rows; ++r) {
        // The last column repeats the first one's position, so a row holds segments + 1 vertices.
        // With 16 segments the stride is 17, and vertex s of row r sits at base + 17 * r + s.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const Vec3 p{profile[r].x * ca, profile[r].y, profile[r].x * sa};
            Vec3 n{normals[r].x * ca, normals[r].y, normals[r].x * sa};
            const float len = glm::length(n);
            // Normals may come in at any length. A zero one becomes straight up instead of
            // dividing by zero.
            n = len > 0.0f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
            m.vertices.push_back({p, n, Vec3(1.0f)});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride,
                                i3 = i2 + 1;
            for (std::uint32_t i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(i);
        }
    }
}

// The rim gets vertices of its own with the disc's normal, so a cap meets the side it closes in a
// hard edge rather than sharing smoothed normals.
void add_disc(MeshData& m, float y, float radius, float ny, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({Vec3(0.0f, y, 0.0f), Vec3(0.0f, ny, 0.0f), Vec3(1.0f)});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({Vec3(radius * std::cos(a), y, radius * std::sin(a)),
                              Vec3(0.0f, ny, 0.0f), Vec3(1.0f)});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(s);
        for (std::uint32_t i : {centre, a, a + 1}) m.indices.push_back(i);
    }
}

}  // namespace

MeshData make_box() {
    MeshData m;
    const float h = 0.5f;
    add_quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    add_quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    add_quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    add_quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    add_quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    add_quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// Sweeps a half circle from the south pole to the north. rings bands need rings + 1 rows, so the
// default 16 by 10 gives 11 rows of 17, 187 vertices. Both counts are divided by and must be at
// least 1.
MeshData make_sphere(int segments, int rings) {
    std::vector<Vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        const float a = -kPi / 2.0f + kPi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    MeshData m;
    add_lathe(m, profile, normals, segments);
    return m;
}

MeshData make_capsule(float cap, int segments, int rings) {
    // The lower bound keeps ry above zero, which the normals divide by. A cap of 0.5 gives ry 0.25
    // and top 0.25, so the straight side runs from -0.25 to 0.25; a cap of 1 leaves no straight
    // side.
    cap = std::clamp(cap, 0.05f, 1.0f);
    const float ry = cap * 0.5f;  // the caps' height in y
    const float top = 0.5f - ry;
    std::vector<Vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        const float a =
            -kPi / 2.0f + (kPi / 2.0f) * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({0.5f * std::cos(a), -top + ry * std::sin(a)});
        // The normal of an ellipse divides each component by its own radius. At 45 degrees with ry
        // 0.25 it is about (1.41, 2.83), leaning to y as a squashed cap does; add_lathe normalises
        // it.
        normals.push_back({std::cos(a) / 0.5f, std::sin(a) / ry});
    }
    // This starts at the equator angle where the lower cap ended, so add_lathe joins the two
    // equator rows into the straight side.
    for (int r = 0; r <= rings; ++r) {
        const float a = (kPi / 2.0f) * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({0.5f * std::cos(a), top + ry * std::sin(a)});
        normals.push_back({std::cos(a) / 0.5f, std::sin(a) / ry});
    }
    MeshData m;
    add_lathe(m, profile, normals, segments);
    return m;
}

MeshData make_cylinder(int segments) {
    MeshData m;
    add_lathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1.0f, 0.0f}, {1.0f, 0.0f}}, segments);
    add_disc(m, 0.5f, 0.5f, 1.0f, segments);
    add_disc(m, -0.5f, 0.5f, -1.0f, segments);
    return m;
}

MeshData make_plane() {
    MeshData m;
    add_quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return m;
}

// The side rises 1 while the radius shrinks by 0.5, and (1, 0.5) is perpendicular to that slope.
// The tip is a full row of coincident vertices, so each column keeps its own normal there.
MeshData make_cone(int segments) {
    MeshData m;
    // Slant normal of a cone of radius 0.5 and height 1.
    add_lathe(m, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {{1.0f, 0.5f}, {1.0f, 0.5f}}, segments);
    add_disc(m, -0.5f, 0.5f, -1.0f, segments);
    return m;
}

MeshData make_shape(Shape s, bool coarse, float capsule_cap) {
    switch (s) {
        case Shape::Box:
            return make_box();
        case Shape::Sphere:
            return coarse ? make_sphere(8, 5) : make_sphere();
        case Shape::Capsule:
            return coarse ? make_capsule(capsule_cap, 8, 3) : make_capsule(capsule_cap);
        case Shape::Cylinder:
            return coarse ? make_cylinder(8) : make_cylinder();
        case Shape::Plane:
            return make_plane();
        case Shape::Cone:
            return coarse ? make_cone(8) : make_cone();
        // Count is no shape; it and any value outside the enum end up as a box.
        case Shape::Count:
            break;
    }
    return make_box();
}

// Neighbouring bands meet in the same colour, so there is no step between them. For t = 0.16 the
// blend is (0.16 - 0.12) / 0.08 = 0.5, halfway from sand to grass.
Vec3 terrain_color(float t) {
    const Vec3 sand{0.86f, 0.78f, 0.55f}, grass{0.36f, 0.62f, 0.25f},
        dark_grass{0.26f, 0.48f, 0.2f}, rock{0.52f, 0.5f, 0.47f};
    t = clamp01(t);
    if (t < 0.12f) return sand;
    if (t < 0.2f) return lerp(sand, grass, (t - 0.12f) / 0.08f);
    if (t < 0.55f) return lerp(grass, dark_grass, (t - 0.2f) / 0.35f);
    if (t < 0.7f) return lerp(dark_grass, rock, (t - 0.55f) / 0.15f);
    return rock;
}

namespace {
// Each triangle gets three vertices of its own, which keeps its face normal from being averaged
// with its neighbours'. color_of is called with each corner's position.
MeshData flat_mesh(const std::vector<Vec3>& v, const std::vector<int>& idx, auto&& color_of) {
    MeshData m;
    const int n = static_cast<int>(v.size());
    // An incomplete triple at the end of the list is ignored.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Vec3 nrm = glm::cross(v[b] - v[a], v[c] - v[a]);
        const float len = glm::length(nrm);
        // Written as a negation so that a NaN length is dropped along with a zero one.
        if (!(len > 0.0f)) continue;
        nrm /= len;
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (int k : {a, b, c}) m.vertices.push_back({v[k], nrm, color_of(v[k])});
        for (std::uint32_t k = 0; k < 3; ++k) m.indices.push_back(base + k);
    }
    return m;
}
}  // namespace

MeshData mesh_from_triangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                             Vec3 color) {
    return flat_mesh(vertices, indices, [&](const Vec3&) { return color; });
}

MeshData terrain_mesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, float low,
                      float high) {
    const float span = high - low;
    return flat_mesh(vertices, indices, [&](const Vec3& p) {
        // A nearly flat terrain is all grass rather than a sand-to-rock stripe of a few
        // centimetres.
        if (!(span > 2.0f)) return terrain_color(0.35f);
        // Reached with a span above 2 m, so the division has a positive divisor. With low 0 and
        // high 10, a vertex at y = 3 gets t = 0.3.
        return terrain_color((p.y - low) / span);
    });
}

// Each share is scaled down by those worked out before it. At 0.5 m above the water with up 0.9,
// rock is 0, sand 0.2 / 0.35 = 0.57, earth 0.33 * 0.43 * 0.7 = 0.1, and grass takes the remaining
// 0.33.
TerrainWeights terrain_weights(float above_water, float up) {
    up = clamp01(up);
    // Rock from about 35 degrees of slope on, fully past 50.
    const float rock = clamp01((0.82f - up) / (0.82f - 0.64f));
    // Sand at the water's edge, fading out 0.35 to 0.7 m above it (the meadows by the river lie
    // little higher than that); none on steep banks.
    const float sand = clamp01((0.7f - above_water) / 0.35f) * (1.0f - rock);
    // Worn earth on the shoulders of slopes, between grass and rock.
    const float earth =
        clamp01((0.93f - up) / (0.93f - 0.84f)) * (1.0f - rock) * (1.0f - sand) * 0.7f;
    TerrainWeights w;
    w.rock = rock;
    w.sand = sand;
    w.earth = earth;
    w.grass = std::max(0.0f, 1.0f - rock - sand - earth);
    return w;
}

// Works in two passes: the triangles first add their normals to their corners, then one vertex is
// written per input vertex, used or not. That keeps the input indices valid without remapping.
MeshData terrain_surface(const std::vector<Vec3>& v, const std::vector<int>& idx,
                         float water_level) {
    MeshData m;
    const int n = static_cast<int>(v.size());
    std::vector<Vec3> normals(v.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Area-weighted: the cross product's length is twice the triangle's area.
        Vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (!(glm::length(f) > 0.0f)) continue;
        // Ground faces up whichever way its triangle is wound. Without the flip, neighbours of
        // opposite winding would cancel in the sum; the indices keep the input's winding.
        if (f.y < 0.0f) f = -f;
        for (int k : {a, b, c}) normals[static_cast<std::size_t>(k)] += f;
        for (int k : {a, b, c}) m.indices.push_back(static_cast<std::uint32_t>(k));
    }
    m.vertices.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float len = glm::length(normals[i]);
        // A vertex no kept triangle touches has a zero sum and is given straight up.
        const Vec3 nrm = len > 0.0f ? normals[i] / len : Vec3(0.0f, 1.0f, 0.0f);
        // Below the water line the height is negative, which gives full sand wherever the slope
        // shows no rock.
        const TerrainWeights w = terrain_weights(v[i].y - water_level, nrm.y);
        m.vertices.push_back({v[i], nrm, Vec3(w.sand, w.earth, w.rock)});
    }
    return m;
}

}  // namespace sk::client
