/*
 * Holds the GLSL text shared by the 3D shaders and sends one pass's values to its uniforms. The
 * order is fixed, version line, sky and fog, lighting, then the shader's body, because GLSL needs
 * names declared before use. set_lighting_uniforms() finds uniforms by name, so a rename in the
 * text must be made there too.
 */
#include "client/ShaderLib.h"

#include <glm/gtc/type_ptr.hpp>

namespace sk::client {

// The line break matters: the version directive must have a line to itself, ahead of all other
// code.
const char* const kShaderVersion = "#version 330 core\n";

namespace {

// The sun's glow is mu to the 6th (m4 * m2) plus a tighter mu to the 48th (m32 * m16). Fog starts
// 25 units out: with u_fog_far at 600, a point 400 away has k = 375 / 600 * 1.6 = 1, so 1 -
// exp(-1), about 0.63. The 1e-3 keeps normalize off a zero vector when the point is at the eye.
const char* const kSkyText = R"(
uniform vec3 u_sun;
uniform vec3 u_sun_color;
uniform vec3 u_eye;
uniform vec3 u_fog;
uniform vec3 u_zenith;
uniform float u_fog_far;
// Powers by squaring: a software rasteriser pays for pow() as for a dozen multiplies.
vec3 sk_sky(vec3 dir) {
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(u_fog, u_zenith, sqrt(up));
    // Below the horizon the haze stays the horizon's colour, a little darker.
    c *= 1.0 - 0.25 * clamp(-dir.y * 3.0, 0.0, 1.0);
    float mu = max(dot(dir, u_sun), 0.0);
    float m2 = mu * mu, m4 = m2 * m2, m8 = m4 * m4, m16 = m8 * m8, m32 = m16 * m16;
    c += u_sun_color * (0.06 * m4 * m2 + 0.25 * m32 * m16);
    return c;
}
// How much fog lies between the eye and `world`, 0 .. 1.
float sk_fog_amount(vec3 world) {
    float k = max(length(world - u_eye) - 25.0, 0.0) / max(u_fog_far, 1.0) * 1.6;
    return 1.0 - exp(-k * k);
}
// The fog's colour towards `world`: the sky behind what it hides, so far hills melt into it.
vec3 sk_fog_color(vec3 world) {
    vec3 dir = normalize(world - u_eye + vec3(0.0, 1e-3, 0.0));
    return sk_sky(normalize(vec3(dir.x, max(dir.y, 0.0) * 0.5, dir.z)));
}
)";

// Uses uniforms and functions of the sky text, so it must follow it. Points outside the shadow map
// count as lit. The depth bias grows from 0.0008 facing the sun to 0.0033 edge on, where a surface
// most easily shadows itself. Any u_shadow_taps above 1 takes the four compares, up to a depth of
// 35.
const char* const kLightText = R"(
uniform sampler2DShadow u_shadow;
uniform mat4 u_light;
uniform float u_time;
uniform float u_shadow_texel;
uniform int u_shadow_taps;
uniform int u_tone_map;
uniform float u_exposure;
// Gamma 2 rather than 2.2 both ways: squares and square roots cost a software rasteriser far
// less than powers, and the difference does not show.
vec3 sk_linear(vec3 c) { return c * c; }
float sk_shadow(vec3 n, vec4 light_pos) {
    vec3 p = light_pos.xyz / light_pos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float ndl = clamp(dot(n, u_sun), 0.0, 1.0);
    float bias = 0.0008 + 0.0025 * (1.0 - ndl);
    float z = p.z - bias;
    float s;
    // Far from the eye one compare will do: the penumbra is a pixel or less there.
    // (1 / gl_FragCoord.w is the fragment's depth in front of the eye.)
    if (u_shadow_taps <= 1 || gl_FragCoord.w < 1.0 / 35.0) {
        // One linear-filtered compare: the sampler blends four texels.
        s = texture(u_shadow, vec3(p.xy, z));
    } else {
        // Four filtered compares on a square turned per pixel (sixteen texels in all), so the
        // penumbra dithers instead of banding.
        float a = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 1.5708;
        vec2 o = vec2(cos(a), sin(a)) * (1.3 * u_shadow_texel);
        vec2 q = vec2(-o.y, o.x);
        s = 0.25 * (texture(u_shadow, vec3(p.xy + o, z)) + texture(u_shadow, vec3(p.xy - o, z)) +
                    texture(u_shadow, vec3(p.xy + q, z)) + texture(u_shadow, vec3(p.xy - q, z)));
    }
    // Fade out towards the edge of the map rather than stopping at a line.
    vec2 e = abs(p.xy - 0.5) * 2.0;
    float edge = smoothstep(0.8, 1.0, max(e.x, e.y));
    return mix(s, 1.0, edge);
}
vec3 sk_shade(vec3 albedo, vec3 n, vec3 world, vec4 light_pos) {
    vec3 a = sk_linear(albedo);
    float ndl = max(dot(n, u_sun), 0.0);
    float sun = ndl > 0.0 ? ndl * sk_shadow(n, light_pos) : 0.0;
    // Hemisphere light: the sky's blue from above, a warm bounce from the ground below.
    vec3 sky = u_zenith * 0.55 + u_fog * 0.35;
    vec3 ground = vec3(0.16, 0.14, 0.10);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
    return a * (ambient + u_sun_color * sun);
}
vec3 sk_fog(vec3 c, vec3 world) {
    float fog = sk_fog_amount(world);
    // Near things skip the sky's colour altogether.
    if (fog < 0.004) return c;
    return mix(c, sk_fog_color(world), fog);
}
vec4 sk_output(vec3 c, float alpha) {
    if (u_tone_map != 0) {
        // Drawn straight into the window: the tone curve and gamma here, per fragment.
        vec3 x = c * u_exposure;
        c = sqrt(clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0));
    }
    return vec4(c, alpha);
}
)";

// One text for both: kLightingGlsl holds the sky part too, so a shader made the documented way
// (version, kLightingGlsl, body) has everything.
const std::string& lighting_text() {
    // Built once and not changed after, so the c_str() pointer kept below stays valid.
    static const std::string text = std::string(kSkyText) + kLightText;
    return text;
}

}  // namespace

const char* const kSkyGlsl = kSkyText;
// Set at program start, not at compile time, so a static initialiser in another file must not
// count on it.
const char* const kLightingGlsl = lighting_text().c_str();

// `body` must not bring its own version line or declare the shared uniforms again.
std::string make_fragment_source(const char* body) {
    return std::string(kShaderVersion) + kLightingGlsl + body;
}

// `program` must be in use, since glUniform calls act on the current program. A location of -1
// also means a uniform that is declared but never used by the shader.
void set_lighting_uniforms(GLuint program, const PassLighting& p) {
    auto loc = [&](const char* n) { return glGetUniformLocation(program, n); };
    if (GLint l = loc("u_light"); l >= 0)
        glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(p.light_view_proj));
    if (GLint l = loc("u_view_proj"); l >= 0)
        glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(p.view_proj));
    if (GLint l = loc("u_sun"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.sun_dir));
    if (GLint l = loc("u_sun_color"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.sun_color));
    if (GLint l = loc("u_eye"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.eye));
    if (GLint l = loc("u_fog"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.fog_color));
    if (GLint l = loc("u_zenith"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.sky_zenith));
    if (GLint l = loc("u_fog_far"); l >= 0) glUniform1f(l, p.fog_distance);
    if (GLint l = loc("u_time"); l >= 0) glUniform1f(l, p.time);
    // One texel as a share of the map's side, 1 / 2048 for 2048. A size of zero or less counts as
    // 1, avoiding a division by zero.
    if (GLint l = loc("u_shadow_texel"); l >= 0)
        glUniform1f(l, 1.0f / static_cast<float>(p.shadow_size > 0 ? p.shadow_size : 1));
    if (GLint l = loc("u_shadow_taps"); l >= 0) glUniform1i(l, p.shadow_taps);
    if (GLint l = loc("u_tone_map"); l >= 0) glUniform1i(l, p.tone_map ? 1 : 0);
    if (GLint l = loc("u_exposure"); l >= 0) glUniform1f(l, p.exposure);
    if (GLint l = loc("u_shadow"); l >= 0) glUniform1i(l, 0);
    // Sampling a texture while drawing into it is undefined in OpenGL, so the depth pass leaves
    // the map unbound. Unit 0 matches the value given to u_shadow.
    if (!p.shadow_pass && p.shadow_tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, p.shadow_tex);
    }
}

}  // namespace sk::client
