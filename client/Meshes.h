#pragma once
// The shapes the window draws, built on the CPU once: unit primitives that fit a 1 x 1 x 1 box
// centred on the origin (the renderer scales them to their size), and triangle lists with
// per-vertex colours for terrain and collision meshes. Kept apart from OpenGL so the geometry
// can be checked headless.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace sk::client {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 color{1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Primitive shapes the scenes name, plus a cone for beaks, horns and roofs.
enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Cone, Count };

MeshData make_box();
MeshData make_sphere(int segments = 16, int rings = 10);
// A capsule standing along y whose caps are hemispheres of radius 0.5 in x and z; its full
// height is 1, so a tall capsule is this mesh stretched in y with the caps squashed a little.
// `cap` is the caps' share of the height (0.5 for a pill twice as tall as wide).
MeshData make_capsule(float cap = 0.5f, int segments = 16, int rings = 6);
MeshData make_cylinder(int segments = 16);
// A square in x and z facing +y.
MeshData make_plane();
// A cone standing along y: base at y = -0.5, tip at +0.5.
MeshData make_cone(int segments = 16);
// `coarse`: fewer segments, for shapes small on screen.
MeshData make_shape(Shape s, bool coarse = false, float capsule_cap = 0.5f);

// Height colours for terrain: sand low, grass in the middle, rock high, by the fraction of the
// height range `t` (0 lowest .. 1 highest).
Vec3 terrain_color(float t);

// How much of each ground material a terrain point shows, from its height above the water
// line and how steep it is (`up`: the surface normal's y, 1 flat .. 0 a wall). The four shares
// add up to 1: sand on the shore, rock on steep slopes, bare earth on the rises between them
// and at the foot of rock, grass elsewhere.
struct TerrainWeights {
    float grass = 1.0f, earth = 0.0f, rock = 0.0f, sand = 0.0f;
};
TerrainWeights terrain_weights(float above_water, float up);

// A world-space triangle list (as colliders report it) with flat normals and one colour.
MeshData mesh_from_triangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                             Vec3 color);
// The same for terrain, each vertex coloured by its height within [low, high].
MeshData terrain_mesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, float low,
                      float high);

// The terrain for the lit renderer: vertices shared where the list shares them, smooth normals
// and the material shares of terrain_weights in the colour (sand, earth, rock; grass is the
// rest), measured against the water line `water_level`.
MeshData terrain_surface(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                         float water_level);

}  // namespace sk::client
