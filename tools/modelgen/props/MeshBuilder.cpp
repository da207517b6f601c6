/*
 * Builds coloured triangle meshes from simple shapes and turns them into a Model with normals.
 * Every shape appends positions, colours and index triples to the same growing arrays, so a caller
 * can take the vertex or triangle count beforehand and later move or flip just what was added
 * after it. tube() and revolve() both lay out rings and leave the skin between them to
 * stitch_rings(), and beam() is a box() in a computed frame. Normals are not stored along the way:
 * emit() derives them from the final positions, so it belongs after the last deformation.
 * append_clean() is a separate route for vertices that already have their normals.
 */
#include "tools/modelgen/props/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace modelgen::props {

namespace {

// One full turn in radians.
constexpr float kTau = 6.28318530718f;

// Removes from +Z its part along t, which leaves a vector at right angles to t; t must have unit
// length for this to hold.
glm::vec3 any_perpendicular(glm::vec3 t) {
    // Prefer +Z as the tube's "front" so a vertical tube starts its rings where revolve() does.
    glm::vec3 n = glm::vec3(0.0f, 0.0f, 1.0f) - t * t.z;
    // When t runs within about 0.001 radians of the Z axis nothing usable is left of +Z, so +X
    // takes over. The ridge rolls of the houses, which run along Z, go this way.
    if (glm::dot(n, n) < 1e-6f) n = glm::vec3(1.0f, 0.0f, 0.0f) - t * t.x;
    return glm::normalize(n);
}

// Decodes one 0-255 sRGB channel to linear light, so that shade() and blend() work on linear
// values. Input outside the range is clamped first. For example 128 becomes about 0.216, not 0.5.
float to_linear(int c) {
    const float s = static_cast<float>(std::clamp(c, 0, 255)) / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

// Only the three colour channels are decoded; alpha is passed on as it is.
glm::vec4 srgb(int r, int g, int b, float a) {
    return {to_linear(r), to_linear(g), to_linear(b), a};
}

// The clamp lets callers brighten with k above 1 without leaving the 0-1 range; a channel that
// hits 1 stops there while the others go on rising, which shifts the hue. Alpha is kept.
glm::vec4 shade(glm::vec4 c, float k) {
    return {glm::clamp(glm::vec3(c) * k, glm::vec3(0.0f), glm::vec3(1.0f)), c.a};
}

// Clamping t lets callers pass a raw falloff. The plaster stain in tiled_house() uses (1.2 - y) *
// 0.35, which at y = 2 is -0.28 and so leaves the plaster colour unchanged. Alpha is mixed along
// with the colour.
glm::vec4 blend(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}

// The matrix applies right to left: a point is scaled first, then turned about X, Y and Z in that
// order, then moved to `at`. Scaling before turning keeps a box's sizes along its own edges.
glm::mat4 place(glm::vec3 at, glm::vec3 euler_deg, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(euler_deg.z), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(euler_deg.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(euler_deg.x), glm::vec3(1, 0, 0));
    return glm::scale(m, scale);
}

// Samples a smooth curve that passes through every control point. n points give (n - 1) * per_span
// + 1 samples, so 4 points at 5 per span give 16. With fewer than two points, or per_span below 1,
// the input comes back unchanged.
std::vector<glm::vec3> catmull_rom(const std::vector<glm::vec3>& c, int per_span) {
    std::vector<glm::vec3> out;
    if (c.size() < 2 || per_span < 1) return c;
    const std::size_t n = c.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The end spans have no neighbour on one side, so the end point is used twice in its
        // place.
        const glm::vec3 p0 = c[i > 0 ? i - 1 : 0], p1 = c[i], p2 = c[i + 1];
        const glm::vec3 p3 = c[i + 2 < n ? i + 2 : n - 1];
        for (int k = 0; k < per_span; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(per_span);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t +
                                  (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    // t stops short of 1 in each span because the next span starts on that point; the last span
    // has no successor, so its end is added here.
    out.push_back(c.back());
    return out;
}

// The indices count from the start of `vertices`, and are shifted by what the model already holds.
// Every vertex is copied, even one whose triangles are all dropped, because leaving one out would
// break that fixed shift.
void append_clean(Model& model, const std::vector<Vertex>& vertices,
                  const std::vector<std::uint32_t>& indices) {
    const auto base = static_cast<std::uint32_t>(model.vertices.size());
    model.vertices.insert(model.vertices.end(), vertices.begin(), vertices.end());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = vertices[indices[t]].position, b = vertices[indices[t + 1]].position,
                        c = vertices[indices[t + 2]].position;
        // The cross product's length is twice the triangle's area, so this drops triangles
        // collapsed to a line or a point.
        if (glm::length(glm::cross(b - a, c - a)) < 1e-7f) continue;
        model.indices.insert(model.indices.end(),
                             {base + indices[t], base + indices[t + 1], base + indices[t + 2]});
    }
}

// Positions and colours are pushed together so that one index serves both arrays.
std::uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec4 colour) {
    positions_.push_back(p);
    colours_.push_back(colour);
    return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
}

// The corners go round the outline in order. Both splits keep that winding, so the choice of
// diagonal never turns a face over; equal diagonals split along a-c.
void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Split along the shorter diagonal: a bent quad folds where it bends least.
    const float ac = glm::length(positions_[a] - positions_[c]);
    const float bd = glm::length(positions_[b] - positions_[d]);
    if (ac <= bd) {
        triangle(a, b, c);
        triangle(a, c, d);
    } else {
        triangle(a, b, d);
        triangle(b, c, d);
    }
}

// Takes a vertex index and runs to the end of the array, so a part must be moved before the next
// one is added. There is no division by w, so the matrix has to be affine. A mirroring matrix
// turns the faces inside out; flip() puts them right.
void MeshBuilder::transform(std::size_t first, const glm::mat4& m) {
    for (std::size_t i = first; i < positions_.size(); ++i)
        positions_[i] = glm::vec3(m * glm::vec4(positions_[i], 1.0f));
}

// Counts in triangles, not in vertices or index entries. Swapping two corners of a triangle
// reverses its winding and so the side it faces.
void MeshBuilder::flip(std::size_t first_triangle) {
    for (std::size_t t = first_triangle; t < indices_.size() / 3; ++t)
        std::swap(indices_[t * 3 + 1], indices_[t * 3 + 2]);
}

// Skins a path of circles. The first end stays open, and `cap` closes only the last one. Faces
// point outward whichever way the path runs, because each ring goes round its own tangent.
void MeshBuilder::tube(const std::vector<Ring>& rings, int sides, bool cap, const Paint& paint,
                       const Shape& shape) {
    const std::size_t n = rings.size();
    if (n < 2 || sides < 3) return;
    std::vector<glm::vec3> tangents(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 a = rings[i > 0 ? i - 1 : 0].centre;
        const glm::vec3 b = rings[i + 1 < n ? i + 1 : n - 1].centre;
        // The direction at a ring comes from its two neighbours, so a bend is shared evenly
        // between the rings; the end rings use the one neighbour they have. The two centres
        // compared must differ, or there is no direction to normalise.
        tangents[i] = glm::normalize(b - a);
    }
    // Picks where the rings start (fu = 0); every later ring inherits this direction through the
    // loop below, which keeps the seam from twisting.
    glm::vec3 normal = any_perpendicular(tangents[0]);
    std::vector<std::vector<std::uint32_t>> ring_ids(n);
    float length = 0.0f;
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) {
        length += glm::length(rings[i].centre - rings[i - 1].centre);
        along[i] = length;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 t = tangents[i];
        // Parallel transport: keep the previous ring's normal, made perpendicular again.
        normal = glm::normalize(normal - t * glm::dot(normal, t));
        const glm::vec3 bi = glm::cross(t, normal);
        // Distance along the path from 0 to 1, not the ring's number, so a pattern painted by it
        // keeps its scale where rings are unevenly spaced.
        const float ft = length > 0.0f ? along[i] / length : 0.0f;
        // A radius of zero makes a pointed end out of one shared vertex; a full ring here would
        // only yield collapsed triangles.
        if (rings[i].radius <= 0.0f) {
            ring_ids[i].push_back(vertex(rings[i].centre, paint(rings[i].centre, ft, 0.0f)));
            continue;
        }
        for (int s = 0; s < sides; ++s) {
            const float fu = static_cast<float>(s) / static_cast<float>(sides);
            const float a = fu * kTau;
            // The shape function scales the radius by position along and around the tube, so 1
            // means a plain circle.
            const float r = rings[i].radius * (shape ? shape(ft, fu) : 1.0f);
            const glm::vec3 p = rings[i].centre + (normal * std::cos(a) + bi * std::sin(a)) * r;
            ring_ids[i].push_back(vertex(p, paint(p, ft, fu)));
        }
    }
    stitch_rings(ring_ids, sides);
    const auto& last = ring_ids[n - 1];
    // A ring of one vertex is already closed. The fan reuses the rim's vertices, so whether the
    // rim looks hard is settled by the crease angle given to emit().
    if (cap && last.size() > 1) {
        glm::vec3 c = rings[n - 1].centre;
        const std::uint32_t mid = vertex(c, paint(c, 1.0f, 0.0f));
        for (int s = 0; s < sides; ++s)
            triangle(last[static_cast<std::size_t>(s)],
                     last[static_cast<std::size_t>((s + 1) % sides)], mid);
    }
}

// Each entry must hold either `sides` vertices or a single point. Faces point outward when the
// rings go counter-clockwise seen from the side they advance towards, which is how tube() lays
// them out.
void MeshBuilder::stitch_rings(const std::vector<std::vector<std::uint32_t>>& rings, int sides) {
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto& lo = rings[i];
        const auto& hi = rings[i + 1];
        // Two points in a row have no surface between them.
        if (lo.size() == 1 && hi.size() == 1) continue;
        for (int s = 0; s < sides; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            // The modulo joins the last side back to the first, so no duplicate seam vertex is
            // needed.
            const auto s1 = static_cast<std::size_t>((s + 1) % sides);
            if (hi.size() == 1)
                triangle(lo[ss], lo[s1], hi[0]);
            else if (lo.size() == 1)
                triangle(lo[0], hi[s1], hi[ss]);
            else
                quad(lo[ss], lo[s1], hi[s1], hi[ss]);
        }
    }
}

// Turns a profile of radius and height about the Y axis. Listed from bottom to top it faces
// outward; a stretch that runs back down faces the axis, as the inside of a bowl needs. Nothing is
// capped: the profile closes only where it reaches radius 0.
void MeshBuilder::revolve(const std::vector<ProfilePoint>& profile, int segments,
                          const Paint& paint, float phase, const Shape& shape) {
    const std::size_t n = profile.size();
    if (n < 2 || segments < 3) return;
    float length = 0.0f;
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) {
        // Measured along the profile's slope, so a flat rim with no change in height still
        // advances ft.
        length += std::hypot(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y);
        along[i] = length;
    }
    std::vector<std::vector<std::uint32_t>> ids(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float ft = length > 0.0f ? along[i] / length : 0.0f;
        // A point on the axis becomes one vertex, which stitch_rings() joins as a fan; shape and
        // phase have no effect there.
        if (profile[i].r <= 0.0f) {
            const glm::vec3 p(0.0f, profile[i].y, 0.0f);
            ids[i].push_back(vertex(p, paint(p, ft, 0.0f)));
            continue;
        }
        for (int s = 0; s < segments; ++s) {
            const float fu = static_cast<float>(s) / static_cast<float>(segments);
            // Angle 0 lies on +Z and grows towards +X; phase, in radians, turns the starting point
            // without changing fu.
            const float a = fu * kTau + phase;
            const float r = profile[i].r * (shape ? shape(ft, fu) : 1.0f);
            const glm::vec3 p(r * std::sin(a), profile[i].y, r * std::cos(a));
            ids[i].push_back(vertex(p, paint(p, ft, fu)));
        }
    }
    stitch_rings(ids, segments);
}

// Maps a cube of side 1 centred on the origin through m, so the lengths of the matrix columns are
// the full edge lengths. The faces point outward only if m does not mirror.
void MeshBuilder::box(const glm::mat4& m, glm::vec4 colour) {
    // Each face: outward axis, then two in-plane axes with u x v = axis.
    static constexpr std::array<std::array<glm::vec3, 3>, 6> faces{{
        {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)},
        {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)},
    }};
    for (const auto& f : faces) {
        const glm::vec3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
        auto at = [&](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); };
        // Each face gets four vertices of its own, 24 in all, so emit() has nothing to smooth
        // across and the edges stay hard at any crease angle.
        const std::uint32_t a = vertex(at(c - u - v), colour);
        const std::uint32_t b = vertex(at(c + u - v), colour);
        const std::uint32_t cc = vertex(at(c + u + v), colour);
        const std::uint32_t d = vertex(at(c - u + v), colour);
        triangle(a, b, cc);
        triangle(a, cc, d);
    }
}

// Makes a sphere of radius 1 round the origin by splitting each face of an icosahedron into
// frequency squared triangles: 2 gives 80 triangles on 42 vertices. Returns the first new vertex
// so the caller can reshape the ball afterwards.
std::size_t MeshBuilder::geosphere(int frequency, glm::vec4 colour) {
    const std::size_t first = mark();
    // The golden ratio, which places the twelve corners below at equal distances from their
    // neighbours.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const std::array<glm::vec3, 12> v{{{-1, t, 0},
                                       {1, t, 0},
                                       {-1, -t, 0},
                                       {1, -t, 0},
                                       {0, -1, t},
                                       {0, 1, t},
                                       {0, -1, -t},
                                       {0, 1, -t},
                                       {t, 0, -1},
                                       {t, 0, 1},
                                       {-t, 0, -1},
                                       {-t, 0, 1}}};
    static constexpr std::array<std::array<int, 3>, 20> f{
        {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
         {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
         {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}}};
    // Points on shared edges are welded by their rounded position (ordered map: same order
    // every run).
    std::map<std::tuple<long, long, long>, std::uint32_t> welded;
    // Pushing the point out to the sphere comes before the lookup, so both faces at an edge arrive
    // at the same key despite rounding. Sharing the vertex keeps the surface closed when vertices
    // are moved later.
    auto point = [&](glm::vec3 p) {
        p = glm::normalize(p);
        const auto key = std::make_tuple(std::lround(p.x * 1e5f), std::lround(p.y * 1e5f),
                                         std::lround(p.z * 1e5f));
        if (auto it = welded.find(key); it != welded.end()) return it->second;
        const std::uint32_t id = vertex(p, colour);
        welded.emplace(key, id);
        return id;
    };
    // A frequency below 1 gives the plain icosahedron.
    const int n = std::max(1, frequency);
    for (const auto& face : f) {
        const glm::vec3 a = v[static_cast<std::size_t>(face[0])];
        const glm::vec3 b = v[static_cast<std::size_t>(face[1])];
        const glm::vec3 c = v[static_cast<std::size_t>(face[2])];
        auto grid = [&](int i, int j) {  // i steps toward b, j toward c
            const float fn = static_cast<float>(n);
            return point(a + (b - a) * (static_cast<float>(i) / fn) +
                         (c - a) * (static_cast<float>(j) / fn));
        };
        for (int i = 0; i < n; ++i)
            for (int j = 0; i + j < n; ++j) {
                triangle(grid(i, j), grid(i + 1, j), grid(i, j + 1));
                // The inverted triangle between the upright ones; the last one in each row has no
                // partner. For n = 2 a face gets 3 upright and 1 inverted.
                if (i + j + 1 < n) triangle(grid(i + 1, j), grid(i + 1, j + 1), grid(i, j + 1));
            }
    }
    return first;
}

// A thin sheet seen from both sides, with a colour for each. The sides have separate vertices, as
// opposite faces on shared ones would cancel each other's normals when summed.
void MeshBuilder::card(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 front,
                       glm::vec4 back) {
    const std::uint32_t fa = vertex(a, front), fb = vertex(b, front), fc = vertex(c, front),
                        fd = vertex(d, front);
    quad(fa, fb, fc, fd);
    // The back face sits a hair behind the front one: a renderer that draws both faces still
    // shows the one that faces it.
    const glm::vec3 n = glm::cross(c - a, d - b);
    // A quad without area has no direction to step back in, so its back stays in place.
    const glm::vec3 off = glm::length(n) > 0.0f ? glm::normalize(n) * -0.0015f : glm::vec3(0.0f);
    const std::uint32_t ba = vertex(a + off, back), bb = vertex(b + off, back),
                        bc = vertex(c + off, back), bd = vertex(d + off, back);
    // The reversed corner order makes this side face the other way.
    quad(bd, bc, bb, ba);
}

// Lets the caller list the corners in either direction round the outline; only the sign of
// `outward` against the face matters, not its length.
void MeshBuilder::facing_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour,
                              glm::vec3 outward) {
    // Exchanging b and d reverses the winding but keeps the a-c diagonal. Corners (0,0,0),
    // (1,0,0), (1,1,0) face +Z, so with `outward` at -Z the dot product is -1 and they are
    // swapped.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, d);
    const std::uint32_t ia = vertex(a, colour), ib = vertex(b, colour), ic = vertex(c, colour),
                        id = vertex(d, colour);
    triangle(ia, ib, ic);
    triangle(ia, ic, id);
}

// A box stretched from a to b, with w measured along `side` and h across both. a and b must
// differ, and `side` must not run along the beam.
void MeshBuilder::beam(glm::vec3 a, glm::vec3 b, glm::vec3 side, float w, float h,
                       glm::vec4 colour) {
    const glm::vec3 x = b - a;
    // Takes out the part of `side` that lies along the beam, so a rough direction is enough and
    // the cross-section stays square to the axis.
    const glm::vec3 s = glm::normalize(side - x * (glm::dot(side, x) / glm::dot(x, x)));
    const glm::vec3 up = glm::normalize(glm::cross(s, x));
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(s * w, 0.0f);
    m[1] = glm::vec4(up * h, 0.0f);
    // The whole vector from a to b, since the cube reaches half a unit to each side of the
    // midpoint set below.
    m[2] = glm::vec4(x, 0.0f);
    m[3] = glm::vec4((a + b) * 0.5f, 1.0f);
    // The frame may be left-handed; box() winds for a right-handed one, so flip if needed.
    const std::size_t first = triangle_count();
    box(m, colour);
    // With up = s x axis, s x up points back along the axis, so this holds for a beam and its
    // triangles are turned to face outward.
    if (glm::dot(glm::cross(s, up), x) < 0.0f) flip(first);
}

// Sweeps a closed outline in XY along Z in `steps` slices. The sides face outward for a
// counter-clockwise loop with z0 below z1. More steps add rows of vertices that a caller can
// displace, as the thatch does. Returns the first new vertex.
std::size_t MeshBuilder::extrude(const std::vector<glm::vec2>& loop, float z0, float z1, int steps,
                                 const Paint& paint, std::size_t cap_from) {
    const std::size_t first = mark();
    const std::size_t n = loop.size();
    if (n < 3 || steps < 1) return first;
    std::vector<std::vector<std::uint32_t>> ids(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 p(loop[i], z0 + (z1 - z0) * t);
            ids[static_cast<std::size_t>(k)].push_back(
                vertex(p, paint(p, t, static_cast<float>(i) / static_cast<float>(n))));
        }
    }
    for (int k = 0; k < steps; ++k) {
        const auto& a = ids[static_cast<std::size_t>(k)];
        const auto& b = ids[static_cast<std::size_t>(k) + 1];
        for (std::size_t i = 0; i < n; ++i) {
            // The wrap closes the outline, so the loop must not repeat its first point at the end.
            const std::size_t j = (i + 1) % n;
            quad(a[i], a[j], b[j], b[i]);
        }
    }
    // End caps with their own vertices, so the edge round them stays hard.
    for (int end = 0; end < 2; ++end) {
        const float z = end == 0 ? z0 : z1;
        std::vector<std::uint32_t> cap;
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 p(loop[i], z);
            cap.push_back(vertex(p, paint(p, end == 0 ? 0.0f : 1.0f,
                                          static_cast<float>(i) / static_cast<float>(n))));
        }
        for (std::size_t k = 1; k + 1 < n; ++k) {
            // Each cap is a fan from cap_from, so that point must see the whole outline. A roof
            // section is concave, which is why roof_loop() puts the inner apex at index 0 for the
            // houses to pass.
            const std::uint32_t o = cap[cap_from % n], p = cap[(cap_from + k) % n],
                                q = cap[(cap_from + k + 1) % n];
            // The cap at the greater z must face +Z and the other -Z, whichever of the two is z0.
            const bool front = (z1 > z0) == (end == 1);
            if (front)
                triangle(o, p, q);
            else
                triangle(o, q, p);
        }
    }
    return first;
}

// One normal per vertex, in the order of the positions, smoothed over all its faces with no regard
// to creases.
std::vector<glm::vec3> MeshBuilder::smooth_normals() const {
    std::vector<glm::vec3> n(positions_.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        const glm::vec3 fn =
            glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        // The cross product is left unnormalised so that large faces weigh more than small ones.
        n[a] += fn;
        n[b] += fn;
        n[c] += fn;
    }
    for (auto& v : n) {
        const float l = glm::length(v);
        // A vertex with no faces, or whose faces cancel out, gets straight up instead of a
        // division by zero.
        v = l > 1e-12f ? v / l : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return n;
}

// Splits vertices where faces meet at more than crease_deg and smooths the rest. A straight
// six-sided tube turns 60 degrees from side to side, so at 30 it comes out faceted. Only faces
// sharing a vertex index are compared; separate vertices at the same place stay unsmoothed. Output
// is appended, so several builders can fill one model.
void MeshBuilder::emit(Model& model, float crease_deg) const {
    // Faces that survive: (near) zero area ones would only carry a meaningless normal.
    std::vector<std::uint32_t> tris;
    std::vector<glm::vec3> face_normal;  // area weighted
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        const glm::vec3 fn =
            glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        if (glm::length(fn) < 1e-7f) continue;
        tris.insert(tris.end(), {a, b, c});
        face_normal.push_back(fn);
    }
    // Lists, for each vertex, the surviving faces that touch it; the numbers index face_normal,
    // not the original triangles.
    std::vector<std::vector<std::uint32_t>> faces_of(positions_.size());
    for (std::size_t f = 0; f < face_normal.size(); ++f)
        for (int k = 0; k < 3; ++k)
            faces_of[tris[f * 3 + static_cast<std::size_t>(k)]].push_back(
                static_cast<std::uint32_t>(f));
    // Comparing cosines avoids an arc cosine per pair: 30 degrees becomes a dot product of at
    // least 0.866.
    const float min_dot = std::cos(glm::radians(std::clamp(crease_deg, 0.0f, 180.0f)));
    // One output vertex per (vertex, normal): corners whose face groups agree share it.
    std::map<std::tuple<std::uint32_t, float, float, float>, std::uint32_t> out_ids;
    for (std::size_t f = 0; f < face_normal.size(); ++f) {
        const glm::vec3 own = glm::normalize(face_normal[f]);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = tris[f * 3 + static_cast<std::size_t>(k)];
            glm::vec3 sum(0.0f);
            for (std::uint32_t g : faces_of[v])
                if (crease_deg >= 180.0f ||
                    glm::dot(own, glm::normalize(face_normal[g])) >= min_dot)
                    sum += face_normal[g];
            // The face's own normal steps in when the sum is empty, as rounding can cause at a
            // crease of 0, or when it cancels out.
            const glm::vec3 nrm = glm::length(sum) > 1e-12f ? glm::normalize(sum) : own;
            // Exact float comparison works here because corners with the same group add the same
            // normals in the same order and get identical bits.
            const auto key = std::make_tuple(v, nrm.x, nrm.y, nrm.z);
            auto it = out_ids.find(key);
            if (it == out_ids.end()) {
                Vertex out;
                out.position = positions_[v];
                out.normal = nrm;
                // Paint functions may go past the 0-1 range; the colour is brought back only here,
                // on the way out.
                out.color = glm::clamp(colours_[v], glm::vec4(0.0f), glm::vec4(1.0f));
                model.vertices.push_back(out);
                it = out_ids.emplace(key, static_cast<std::uint32_t>(model.vertices.size() - 1))
                         .first;
            }
            model.indices.push_back(it->second);
        }
    }
}

}  // namespace modelgen::props
