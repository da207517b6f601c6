/*
 * Evaluates distance primitives and their smooth combinations, and converts a field into an
 * indexed triangle mesh. polygonise() samples the field once at every grid point, places one
 * vertex in each cell with mixed signs, then joins the vertices of neighbouring cells with quads
 * across the grid edges where the sign changes. Both passes read the same samples and link through
 * a table from cell to vertex index. append() then merges a finished mesh into a model.
 */
#include "tools/modelgen/Sdf.h"

#include <algorithm>
#include <cmath>

namespace modelgen::sdf {

float sphere(glm::vec3 p, glm::vec3 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float ellipsoid(glm::vec3 p, glm::vec3 centre, glm::vec3 radii, glm::quat rotation) {
    // The inverse rotation brings p into the shape's own axes, so the formula can assume an
    // unrotated ellipsoid.
    const glm::vec3 q = glm::inverse(rotation) * (p - centre);
    const float k0 = glm::length(q / radii);
    const float k1 = glm::length(q / (radii * radii));
    // At the centre both lengths are 0 and the quotient is undefined, so the depth to the nearest
    // surface is returned. Elsewhere, radii (2, 1, 1) and q = (4, 0, 0) give k0 = 2, k1 = 1 and a
    // distance of 2.
    if (k1 < 1e-9f) return -std::min(radii.x, std::min(radii.y, radii.z));
    return k0 * (k0 - 1.0f) / k1;
}

float capsule(glm::vec3 p, glm::vec3 a, glm::vec3 b, float radius) {
    const glm::vec3 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // h is the position along the segment of the point nearest to p, clamped to its ends. If both
    // ends coincide h is 0 and the capsule becomes a sphere.
    const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - radius;
}

float round_cone(glm::vec3 p, glm::vec3 a, glm::vec3 b, float ra, float rb) {
    const glm::vec3 ba = b - a;
    const float l2 = glm::dot(ba, ba);
    // Coinciding ends would divide by 0 below, so the larger end sphere stands for the whole
    // shape.
    if (l2 < 1e-12f) return sphere(p, a, std::max(ra, rb));
    const float rr = ra - rb;
    // Positive as long as the ends are further apart than their radii differ, that is, while
    // neither end sphere contains the other.
    const float a2 = l2 - rr * rr;
    const float il2 = 1.0f / l2;
    const glm::vec3 pa = p - a;
    const float y = glm::dot(pa, ba);
    const float z = y - l2;
    // Offsets are kept multiplied by the squared length, so il2 scales them back once at the end.
    // x2 measures the offset across the axis, y2 the one along it from a, and z2 the one along it
    // from b.
    const glm::vec3 xv = pa * l2 - ba * y;
    const float x2 = glm::dot(xv, xv);
    const float y2 = y * y * l2;
    const float z2 = z * z * l2;
    const float sgn_rr = rr > 0.0f ? 1.0f : (rr < 0.0f ? -1.0f : 0.0f);
    const float k = sgn_rr * rr * rr * x2;
    const float sgn_z = z > 0.0f ? 1.0f : (z < 0.0f ? -1.0f : 0.0f);
    const float sgn_y = y > 0.0f ? 1.0f : (y < 0.0f ? -1.0f : 0.0f);
    // Picks the nearest part: the sphere at b, the sphere at a, or else the slanted side. With
    // equal radii k is 0 and the borders are flat planes through the ends. Ends (0, 0, 0) and (0,
    // 2, 0) with radius 0.5 and p = (1, 1, 0) reach the side case and give 1 - 0.5 = 0.5.
    if (sgn_z * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - rb;
    if (sgn_y * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - ra;
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - ra;
}

float round_box(glm::vec3 p, glm::vec3 centre, glm::vec3 half, float rounding, glm::quat rotation) {
    // The box is shrunk by the rounding and grown back by the final subtraction, so its flat faces
    // stay at half. Half extents of 1, rounding 0.2 and p = (2, 0, 0) give q.x = 1.2 and a
    // distance of 1.
    const glm::vec3 q = glm::abs(glm::inverse(rotation) * (p - centre)) - half + rounding;
    return glm::length(glm::max(q, glm::vec3(0.0f))) +
           std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - rounding;
}

float torus(glm::vec3 p, glm::vec3 centre, float major, float minor, glm::quat rotation) {
    const glm::vec3 q = glm::inverse(rotation) * (p - centre);
    // Reduces the problem to a plane: the first component is the distance from the ring's circle
    // within its disc, the second the height above it.
    const glm::vec2 t(glm::length(glm::vec2(q.x, q.z)) - major, q.y);
    return glm::length(t) - minor;
}

float smooth_union(float a, float b, float k) {
    if (k <= 0.0f) return std::min(a, b);
    // h runs from 1 where the distances are equal to 0 where they differ by k or more. The surface
    // bulges by at most k / 4: a = b = 0 with k = 0.08 gives -0.02.
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// Negating a distance swaps inside and outside, which turns the union into a carve. With k = 0, a
// = -0.5 and b = -0.1 give 0.1, so a point inside both ends up outside.
float smooth_subtract(float a, float b, float k) { return -smooth_union(-a, b, k); }

float smooth_intersect(float a, float b, float k) { return -smooth_union(-a, -b, k); }

glm::vec3 gradient(const Field& field, glm::vec3 p, float step) {
    const glm::vec3 dx(step, 0, 0), dy(0, step, 0), dz(0, 0, step);
    const glm::vec3 g(field(p + dx) - field(p - dx), field(p + dy) - field(p - dy),
                      field(p + dz) - field(p - dz));
    // Only the direction is kept, so the differences are not divided by 2 * step. Where the field
    // is flat the result is straight up instead of a division by 0.
    const float len = glm::length(g);
    return len > 1e-12f ? g / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

Mesh polygonise(const Field& field, const Grid& grid, const Paint& paint) {
    const float cell = grid.cell;
    // Rounding up may carry the grid past max: an extent of 1 with cells of 0.3 gives 4 cells, 5
    // points and a reach of 1.2.
    const glm::ivec3 n = glm::max(glm::ivec3(glm::ceil((grid.max - grid.min) / cell)), 1);
    const glm::ivec3 np = n + 1;  // grid points per axis
    auto pidx = [&](int i, int j, int k) {
        // x varies fastest. The cast comes before the multiplications so that large grids do not
        // overflow int.
        return (static_cast<std::size_t>(k) * np.y + j) * np.x + i;
    };
    auto cidx = [&](int i, int j, int k) {
        return (static_cast<std::size_t>(k) * n.y + j) * n.x + i;
    };
    auto point = [&](int i, int j, int k) { return grid.min + glm::vec3(i, j, k) * cell; };

    std::vector<float> value(static_cast<std::size_t>(np.x) * np.y * np.z);
    for (int k = 0; k < np.z; ++k)
        for (int j = 0; j < np.y; ++j)
            for (int i = 0; i < np.x; ++i) value[pidx(i, j, k)] = field(point(i, j, k));

    Mesh mesh;
    // -1 marks a cell that has no vertex.
    std::vector<std::int32_t> cell_vertex(static_cast<std::size_t>(n.x) * n.y * n.z, -1);
    // Bits 0, 1 and 2 of a corner's index are its x, y and z offsets, so corner 5 is (1, 0, 1).
    // The edge table lists corner pairs along x, then y, then z.
    static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static constexpr int kEdge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const float step = cell * 0.5f;
    for (int k = 0; k < n.z; ++k)
        for (int j = 0; j < n.y; ++j)
            for (int i = 0; i < n.x; ++i) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = value[pidx(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2])];
                    // Exactly 0 counts as outside. The edge tests here and in the quad pass must
                    // use the same rule, or quads would ask for cells without a vertex.
                    if (v[c] < 0.0f) ++inside;
                }
                if (inside == 0 || inside == 8) continue;
                glm::vec3 sum(0.0f);
                int crossings = 0;
                for (const auto& e : kEdge) {
                    const float a = v[e[0]], b = v[e[1]];
                    if ((a < 0.0f) == (b < 0.0f)) continue;
                    // The signs differ, so a - b is not 0 and t stays within 0 to 1: a = -1 and b
                    // = 3 cross at 0.25.
                    const float t = a / (a - b);
                    const glm::vec3 pa(kCorner[e[0]][0], kCorner[e[0]][1], kCorner[e[0]][2]);
                    const glm::vec3 pb(kCorner[e[1]][0], kCorner[e[1]][1], kCorner[e[1]][2]);
                    sum += pa + (pb - pa) * t;
                    ++crossings;
                }
                const glm::vec3 lo = point(i, j, k);
                glm::vec3 p = lo + sum / static_cast<float>(crossings) * cell;
                // One Newton step onto the surface sharpens the creases the cell average
                // rounds off; kept inside the cell so the mesh stays well formed.
                const glm::vec3 g = gradient(field, p, step);
                p = glm::clamp(p - g * field(p), lo, lo + cell);
                Vertex vert;
                vert.position = p;
                vert.normal = gradient(field, p, step);
                vert.color = paint(p, vert.normal);
                cell_vertex[cidx(i, j, k)] = static_cast<std::int32_t>(mesh.vertices.size());
                mesh.vertices.push_back(vert);
            }

    // One quad per grid edge the surface crosses, joining the four cells around that edge.
    auto quad = [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, bool flip) {
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        // Swapping b and d reverses the winding and keeps the same diagonals. Callers flip when
        // the edge starts outside, so the triangles face out of the solid.
        if (flip) std::swap(b, d);
        const auto& P = mesh.vertices;
        // Split along the shorter diagonal: fewer slivers.
        const float ac = glm::distance(P[a].position, P[c].position);
        const float bd = glm::distance(P[b].position, P[d].position);
        const auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b),
                   uc = static_cast<std::uint32_t>(c), ud = static_cast<std::uint32_t>(d);
        if (ac <= bd)
            mesh.indices.insert(mesh.indices.end(), {ua, ub, uc, ua, uc, ud});
        else
            mesh.indices.insert(mesh.indices.end(), {ua, ub, ud, ub, uc, ud});
    };
    auto cv = [&](int i, int j, int k) { return cell_vertex[cidx(i, j, k)]; };
    for (int k = 0; k < np.z; ++k)
        for (int j = 0; j < np.y; ++j)
            for (int i = 0; i < np.x; ++i) {
                // Each point handles the edges leaving it in the positive directions, so no edge
                // is visited twice. Edges on the grid's border lack four surrounding cells and are
                // skipped, which leaves a hole if the surface reaches it.
                const bool in0 = value[pidx(i, j, k)] < 0.0f;
                // Edge along x: cells around it in the (y, z) plane, counter-clockwise about +x.
                if (i < n.x && j > 0 && k > 0 && j < n.y && k < n.z &&
                    in0 != (value[pidx(i + 1, j, k)] < 0.0f))
                    quad(cv(i, j - 1, k - 1), cv(i, j, k - 1), cv(i, j, k), cv(i, j - 1, k), !in0);
                // Along y: the (z, x) plane.
                if (j < n.y && i > 0 && k > 0 && i < n.x && k < n.z &&
                    in0 != (value[pidx(i, j + 1, k)] < 0.0f))
                    quad(cv(i - 1, j, k - 1), cv(i - 1, j, k), cv(i, j, k), cv(i, j, k - 1), !in0);
                // Along z: the (x, y) plane.
                if (k < n.z && i > 0 && j > 0 && i < n.x && j < n.y &&
                    in0 != (value[pidx(i, j, k + 1)] < 0.0f))
                    quad(cv(i - 1, j - 1, k), cv(i, j - 1, k), cv(i, j, k), cv(i - 1, j, k), !in0);
            }
    return mesh;
}

void append(Model& model, const Mesh& mesh) {
    // Must be read before the vertices are inserted: with 100 vertices already in the model, mesh
    // index 3 becomes 103.
    const auto base = static_cast<std::uint32_t>(model.vertices.size());
    model.vertices.insert(model.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (std::uint32_t i : mesh.indices) model.indices.push_back(base + i);
}

}  // namespace modelgen::sdf
