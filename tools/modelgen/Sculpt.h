#pragma once
// A creature's body as a list of blended distance shapes, each bound to a skeleton joint and
// given a colour. Shapes are grouped in pieces: each piece is polygonised on its own grid (a
// horn or an ear needs finer cells than a barrel), with a cell size searched so the piece lands
// near its triangle target. Skin weights come from the shapes themselves: a vertex follows the
// joints of the shapes it lies on, softly across the blends (top four, normalised), so a leg's
// skin never follows the leg beside it. Colours blend the same way, then a paint callback adds
// the markings.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/modelgen/Model.h"
#include "tools/modelgen/Sdf.h"

namespace modelgen {

enum class ShapeKind { Sphere, Ellipsoid, Capsule, RoundCone, RoundBox, Torus };

struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 a{0.0f};      // centre, or the first end
    glm::vec3 b{0.0f};      // the second end (capsule, round cone)
    glm::vec3 radii{0.1f};  // ellipsoid semi-axes, box half extents; x: the radius / ra / major
    float r2 = 0.0f;        // round cone's rb, box rounding, torus minor radius
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float blend = 0.05f;    // smooth-union width with what came before in its piece
    bool subtract = false;  // carve instead of add
    int joint = 0;
    glm::vec3 color{1.0f};
    int tag = 0;  // for the paint callback: which body part this is
    int piece = 0;
    float distance(glm::vec3 p) const;
    // A box that holds the shape (for culling far evaluations).
    glm::vec3 lo() const;
    glm::vec3 hi() const;
};

// What the paint callback sees for one vertex.
struct PaintSpot {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 base;  // the shapes' colours blended
    int tag;         // the tag of the nearest shape
};
using PaintFn = std::function<glm::vec3(const PaintSpot&)>;

class Sculpt {
public:
    // A piece with its triangle target; returns its index.
    int piece(int target_triangles);
    Shape& add(const Shape& s);

    Shape& sphere(int piece, int joint, glm::vec3 c, float r, glm::vec3 color, float blend = 0.05f,
                  int tag = 0);
    Shape& ellipsoid(int piece, int joint, glm::vec3 c, glm::vec3 radii, glm::vec3 color,
                     float blend = 0.05f, int tag = 0,
                     glm::quat rot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Shape& capsule(int piece, int joint, glm::vec3 a, glm::vec3 b, float r, glm::vec3 color,
                   float blend = 0.05f, int tag = 0);
    Shape& cone(int piece, int joint, glm::vec3 a, glm::vec3 b, float ra, float rb, glm::vec3 color,
                float blend = 0.05f, int tag = 0);
    Shape& box(int piece, int joint, glm::vec3 c, glm::vec3 half, float rounding, glm::vec3 color,
               float blend = 0.02f, int tag = 0, glm::quat rot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // A piece's field (with an optional displacement added to it, e.g. a spiral groove).
    float field(int piece, glm::vec3 p) const;
    void set_displacement(int piece, std::function<float(glm::vec3)> d);

    // Polygonises every piece and appends it to the model, with weights and colours. `detail`
    // scales the triangle targets (1 for shipped files).
    void build(Model& model, const PaintFn& paint, float detail = 1.0f) const;

private:
    struct Piece {
        int target = 2000;
        std::function<float(glm::vec3)> displacement;
    };
    std::vector<Piece> pieces_;
    std::vector<Shape> shapes_;
};

}  // namespace modelgen
