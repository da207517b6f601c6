#pragma once
// Signed-distance shapes for sculpting models, and the polygoniser that turns a field into a
// mesh. Distances are negative inside, in metres. The primitives follow the usual closed forms
// (the ellipsoid's is a close bound, which is all the blending and the polygoniser need); the
// smooth operators blend two shapes over a width `k`. polygonise() runs surface nets over a
// regular grid: one vertex per cell the surface crosses, pulled onto the surface, its normal
// from the field's gradient and its colour from a paint callback.
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/modelgen/Model.h"

namespace modelgen::sdf {

float sphere(glm::vec3 p, glm::vec3 centre, float radius);
// An ellipsoid with semi-axes `radii`, turned by `rotation` about its centre.
float ellipsoid(glm::vec3 p, glm::vec3 centre, glm::vec3 radii,
                glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
float capsule(glm::vec3 p, glm::vec3 a, glm::vec3 b, float radius);
// A cone with rounded ends: radius ra at a, rb at b.
float round_cone(glm::vec3 p, glm::vec3 a, glm::vec3 b, float ra, float rb);
// A box of half extents `half` whose edges are rounded by `rounding` (inside the half extents).
float round_box(glm::vec3 p, glm::vec3 centre, glm::vec3 half, float rounding,
                glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
// A flat disc-like torus: ring radius `major` around the y axis, tube radius `minor`.
float torus(glm::vec3 p, glm::vec3 centre, float major, float minor,
            glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

float smooth_union(float a, float b, float k);
// `a` with `b` carved out of it.
float smooth_subtract(float a, float b, float k);
float smooth_intersect(float a, float b, float k);

using Field = std::function<float(glm::vec3)>;
using Paint = std::function<glm::vec4(glm::vec3 position, glm::vec3 normal)>;

struct Grid {
    glm::vec3 min{-1.0f};
    glm::vec3 max{1.0f};
    float cell = 0.05f;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // counter-clockwise seen from outside
};

// The field must be positive (outside) on the grid's border for a closed mesh.
Mesh polygonise(const Field& field, const Grid& grid, const Paint& paint);

// The field's outward unit normal at p (central differences over `step`).
glm::vec3 gradient(const Field& field, glm::vec3 p, float step);

// Appends a mesh to a model's vertices and indices.
void append(Model& model, const Mesh& mesh);

}  // namespace modelgen::sdf
