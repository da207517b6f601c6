#pragma once
// The ground: the scene's terrain collider drawn smooth-shaded with grass, earth, rock and sand
// blended by height and slope (terrain_weights) and broken up by noise at several scales, near
// and far. It also keeps the heightfield as a texture (height, grass share) that the water
// reads for its depth and shore foam and the grass for where blades stand, and on the CPU for
// the effects' dust.
#include <cstdint>
#include <string>
#include <vector>

#include "client/Gl.h"
#include "client/ShaderLib.h"

namespace sk {
class Collider;
}

namespace sk::client {

// Where the heightfield texture lies in the world; GLSL reads it with sk_ground (below).
struct TerrainField {
    GLuint texture = 0;  // RG32F: height, grass share
    Vec2 origin{0.0f};   // world x, z of the first sample
    Vec2 samples{0.0f};  // columns, rows
    float cell = 1.0f;
    bool valid() const { return texture != 0; }
};

// Declares u_field, u_field_origin, u_field_samples, u_field_cell and defines
//   vec2 sk_ground(vec2 xz)   height and grass share there (height -1000 outside the field)
extern const char* const kGroundGlsl;
// Sets those uniforms and binds the texture to unit 2.
void set_field_uniforms(GLuint program, const TerrainField& f);

class Terrain {
public:
    Terrain() = default;
    ~Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    bool init(std::string& error);
    // Builds the mesh and the field for this collider when `key` or the water line changed.
    void update(const Collider& terrain, std::uint64_t key, float water_level);
    void forget();
    bool ready() const { return count_ > 0; }
    const TerrainField& field() const { return field_; }
    // The ground's height under a world point, or -1000 off the field.
    float height_at(float x, float z) const;
    // The water line the ground was last built against.
    float water_line() const { return water_; }

    void draw(const PassLighting& pass, GLuint noise);

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
    GLint u_noise_ = -1;
    std::uint64_t key_ = 0;
    float water_ = 0.0f;
    TerrainField field_;
    std::vector<float> heights_;  // rows x columns
    int rows_ = 0, cols_ = 0;
};

}  // namespace sk::client
