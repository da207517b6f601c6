#pragma once
// What every 3D shader of the window shares, so that the scene's shapes, the terrain, the
// water and the glTF models are lit, shadowed and fogged alike: the uniforms of one pass and a
// GLSL chunk with the lighting functions. A shader source is `kShaderVersion`, then
// `kLightingGlsl`, then its own body (see make_fragment_source).
#include <string>

#include "client/Gl.h"
#include "platform/core/Math.h"

namespace sk::client {

// What one pass of the 3D view is drawn with.
struct PassLighting {
    glm::mat4 view_proj{1.0f};
    glm::mat4 light_view_proj{1.0f};  // the sun's shadow map
    Vec3 eye{0.0f};
    Vec3 sun_dir{0.0f, 1.0f, 0.0f};  // towards the sun
    Vec3 sun_color{1.0f};
    Vec3 fog_color{0.7f};
    float time = 0.0f;         // seconds, for wind and waves
    GLuint shadow_tex = 0;     // a depth texture with compare mode, bound to unit 0
    bool shadow_pass = false;  // depth only, from the sun
};

extern const char* const kShaderVersion;  // "#version 330 core\n"
// Declares u_shadow, u_light, u_sun, u_sun_color, u_eye, u_fog, u_time and defines
//   vec3 sk_shade(vec3 albedo, vec3 n, vec3 world, vec4 light_pos)  sun + sky + shadow
//   vec3 sk_fog(vec3 c, vec3 world)                                 distance fog
//   vec4 sk_output(vec3 c, float alpha)                             the pass's final colour
extern const char* const kLightingGlsl;

// kShaderVersion + kLightingGlsl + body.
std::string make_fragment_source(const char* body);
// Sets the shared uniforms above on the bound `program` (those it lacks are skipped).
void set_lighting_uniforms(GLuint program, const PassLighting& p);
// Compiles and links a vertex and a fragment shader; 0 with the compiler's log in `error`.
GLuint link_program(const std::string& vertex, const std::string& fragment, std::string& error);

}  // namespace sk::client
