#pragma once
// Builds the rigid meshes of the props: vertices with colours and triangles, the surfaces props
// are made of (tubes along bent paths, surfaces of revolution, boxes, geodesic spheres, cards),
// and at the end the normals, smooth across shared vertices and split where faces meet at more
// than a crease angle, appended to a modelgen::Model. Shapes are placed with a matrix applied to
// the vertices added since a mark, so a part is built at the origin and then moved.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "tools/modelgen/Model.h"

namespace modelgen::props {

// One ring of a tube: its centre and radius; tubes are built from several.
struct Ring {
    glm::vec3 centre{0.0f};
    float radius = 0.1f;
};

// A point of a revolved profile: distance from the Y axis and height.
struct ProfilePoint {
    float r = 0.0f;
    float y = 0.0f;
};

class MeshBuilder {
public:
    // Colour of a point from where it is (model space) and where along the shape: t runs along
    // the tube or profile (0 at the start), u around it (0..1).
    using Paint = std::function<glm::vec4(glm::vec3 p, float t, float u)>;
    // A radius factor by place along (t) and around (u) a tube, for flares, lobes and knots.
    using Shape = std::function<float(float t, float u)>;

    std::uint32_t vertex(glm::vec3 p, glm::vec4 colour);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);  // counter-clockwise
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    std::size_t mark() const { return positions_.size(); }
    std::size_t triangle_count() const { return indices_.size() / 3; }
    glm::vec3& position(std::size_t i) { return positions_[i]; }
    glm::vec4& colour(std::size_t i) { return colours_[i]; }
    const glm::vec3& position(std::size_t i) const { return positions_[i]; }

    // Moves every vertex added since `first`.
    void transform(std::size_t first, const glm::mat4& m);
    // Reverses the winding of every triangle whose first index is at or after `first_triangle`.
    void flip(std::size_t first_triangle);

    // A tube through the rings (at least two), `sides` vertices round each; the start stays open
    // (it sits in the ground or inside another part), the end closes with a fan when `cap`.
    // A ring of radius 0 becomes a single point (a tip).
    void tube(const std::vector<Ring>& rings, int sides, bool cap, const Paint& paint,
              const Shape& shape = {});
    // The profile turned round the Y axis, bottom to top (outside on the right hand going up);
    // points with r == 0 close the surface. `shape` scales r by place along and around.
    void revolve(const std::vector<ProfilePoint>& profile, int segments, const Paint& paint,
                 float phase = 0.0f, const Shape& shape = {});
    // The unit cube [-0.5, 0.5]^3 moved by `place`, flat faces, one colour.
    void box(const glm::mat4& place, glm::vec4 colour);
    // A unit sphere made of an icosahedron split `frequency` times along each edge
    // (20 * frequency^2 triangles), vertices shared; returns the first vertex.
    std::size_t geosphere(int frequency, glm::vec4 colour);
    // A flat quad both ways round (two faces, back to back, the back one 1.5 mm behind), corners
    // counter-clockwise seen from the front; leaves and flags.
    void card(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 front, glm::vec4 back);

    // A flat quad with its own four vertices, wound so that its front faces `outward`.
    void facing_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour,
                     glm::vec3 outward);
    // A box from `a` to `b` (the long axis) of width `w` along `side` and height `h` along
    // cross(side, b - a) -- beams, bars and boards.
    void beam(glm::vec3 a, glm::vec3 b, glm::vec3 side, float w, float h, glm::vec4 colour);
    // A closed loop in the XY plane (counter-clockwise seen from +Z) swept from z0 to z1 in
    // `steps` slices, both ends closed by a fan from loop point `cap_from` (the loop must be
    // star-shaped about it); returns the first vertex. Paint's t is z0..z1, u the loop index
    // over the loop size.
    std::size_t extrude(const std::vector<glm::vec2>& loop, float z0, float z1, int steps,
                        const Paint& paint, std::size_t cap_from = 0);

    // Normals averaged over the faces round each vertex (area weighted), for painting by slope.
    std::vector<glm::vec3> smooth_normals() const;

    // Appends the mesh to `model`: normals are averaged over the faces that share a vertex and
    // meet the corner's face within `crease_deg`; triangles of (near) zero area are dropped.
    void emit(Model& model, float crease_deg = 180.0f) const;

private:
    // Joins each ring of vertex ids to the next (a ring of one id is a pole: a fan of triangles).
    void stitch_rings(const std::vector<std::vector<std::uint32_t>>& rings, int sides);

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec4> colours_;
    std::vector<std::uint32_t> indices_;
};

// A smooth path through the control points (Catmull-Rom), `per_span` points per span, ends
// included; for trunks, limbs and fronds.
std::vector<glm::vec3> catmull_rom(const std::vector<glm::vec3>& controls, int per_span);

// Appends a polygonised surface to `model`, leaving out its (near) zero-area triangles.
void append_clean(Model& model, const std::vector<Vertex>& vertices,
                  const std::vector<std::uint32_t>& indices);

// A colour picked by eye as 8-bit sRGB, converted to the linear RGBA the models store.
glm::vec4 srgb(int r, int g, int b, float a = 1.0f);
// Scales a linear colour's RGB (keeps alpha), clamped to [0, 1].
glm::vec4 shade(glm::vec4 c, float k);
// Linear blend of two colours, t clamped to [0, 1].
glm::vec4 blend(glm::vec4 a, glm::vec4 b, float t);

// Scale, then rotation by Euler angles in degrees (about X, then Y, then Z), then translation:
// how parts are put in place.
glm::mat4 place(glm::vec3 at, glm::vec3 euler_deg = glm::vec3(0.0f),
                glm::vec3 scale = glm::vec3(1.0f));

}  // namespace modelgen::props
