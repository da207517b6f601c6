#pragma once
// Grass blades and flowers near the camera, drawn as instances of one square patch of blades
// made in code: each instance is a patch's place on a grid that moves with the camera, the
// vertex shader stands every blade on the terrain's field (and shrinks it to nothing where the
// ground is not grass, under water and towards the edge of the grass's reach) and sways it in
// the wind. Nearer rings of patches draw more of each patch's blades than farther ones.
#include <string>
#include <vector>

#include "client/Gl.h"
#include "client/ShaderLib.h"
#include "client/Terrain.h"

namespace sk::client {

struct GrassVertex {
    float root[3];   // x, z within the patch; a random number 0..1 of the blade
    float shape[3];  // across (-1..1), up (0..1), kind (0 blade, 1 flower stalk, 2 petals)
};
// A patch of `size` metres square with `blades` blades; about one in thirty is a flower.
// Same every call. Vertices come in whole blades, so any prefix of whole blades is a sparser
// patch.
std::vector<GrassVertex> make_grass_patch(float size, int blades);

class Grass {
public:
    Grass() = default;
    ~Grass();
    Grass(const Grass&) = delete;
    Grass& operator=(const Grass&) = delete;

    bool init(std::string& error);
    // `density` 0..1 of the full count, `radius` metres from the camera; nothing for 0.
    void draw(const PassLighting& pass, const glm::mat4& view_proj, const TerrainField& field,
              GLuint noise, float density, float radius);
    int draw_calls() const { return calls_; }

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, instances_ = 0;
    GLint u_noise_ = -1, u_radius_ = -1;
    GLsizei blade_vertices_ = 0;     // vertices of a whole patch
    std::vector<int> blade_starts_;  // vertex index at which each blade begins
    std::vector<float> offsets_;
    int calls_ = 0;
};

}  // namespace sk::client
