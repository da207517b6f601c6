#pragma once
// What every 3D shader of the window shares, so that the scene's shapes, the terrain, the
// water, the grass and the glTF models are lit, shadowed and fogged alike: the uniforms of one
// pass and a GLSL chunk with the lighting functions. A shader source is `kShaderVersion`, then
// `kLightingGlsl`, then its own body (see make_fragment_source).
//
// Colours are shaded in linear light. At high quality they go into a high-dynamic-range target
// that the scene renderer tone maps and gamma-corrects at the end (sk_output returns linear
// colour); below that each fragment is tone mapped in sk_output (PassLighting::tone_map), which
// spares a software rasteriser a full-screen pass.
#include <string>

#include "client/Gl.h"
#include "platform/core/Math.h"

namespace sk::client {

// What one pass of the 3D view is drawn with.
struct PassLighting {
    glm::mat4 view_proj{1.0f};
    glm::mat4 light_view_proj{1.0f};  // the sun's shadow map
    Vec3 eye{0.0f};
    Vec3 sun_dir{0.0f, 1.0f, 0.0f};     // towards the sun
    Vec3 sun_color{1.0f};               // linear, the sun's full strength
    Vec3 fog_color{0.7f};               // the sky at the horizon, linear
    Vec3 sky_zenith{0.2f, 0.4f, 0.9f};  // the sky straight up, linear
    float fog_distance = 600.0f;        // metres at which the fog has all but hidden the world
    float time = 0.0f;                  // seconds, for wind and waves
    GLuint shadow_tex = 0;              // a depth texture with compare mode, bound to unit 0
    int shadow_size = 2048;             // its texels along a side
    int shadow_taps = 8;                // compares per pixel: 1, 4 or 8
    bool shadow_pass = false;           // depth only, from the sun
    // Drawn straight into the window (no off-screen target): sk_output tone maps and gamma
    // corrects each fragment itself, with this exposure.
    bool tone_map = false;
    float exposure = 1.0f;
};

extern const char* const kShaderVersion;  // "#version 330 core\n"
// The sky and fog functions alone, for vertex shaders (kLightingGlsl begins with the same):
// declares u_sun, u_sun_color, u_eye, u_fog, u_zenith, u_fog_far and defines
//   vec3 sk_sky(vec3 dir)               the sky's colour along a unit direction
//   float sk_fog_amount(vec3 world)     0 clear .. 1 all fog
//   vec3 sk_fog_color(vec3 world)       the fog's colour towards a point
extern const char* const kSkyGlsl;
// kSkyGlsl and then: declares u_shadow, u_light, u_time, u_shadow_texel, u_shadow_taps,
// u_tone_map, u_exposure and defines
//   vec3 sk_shade(vec3 albedo, vec3 n, vec3 world, vec4 light_pos)  sun + sky + soft shadow;
//        albedo as authored (sRGB), n a unit normal
//   vec3 sk_fog(vec3 c, vec3 world)                  distance fog in the sky's colour
//   vec4 sk_output(vec3 c, float alpha)              the pass's final colour: linear for the
//        off-screen target, tone mapped when the pass draws straight into the window
//   float sk_shadow(vec3 n, vec4 light_pos)          1 lit .. 0 in shadow
//   vec3 sk_linear(vec3 srgb)                        authored colour to linear light
extern const char* const kLightingGlsl;

// kShaderVersion + kLightingGlsl + body.
std::string make_fragment_source(const char* body);
// Sets the shared uniforms above on the bound `program` (those it lacks are skipped).
void set_lighting_uniforms(GLuint program, const PassLighting& p);

}  // namespace sk::client
