/*
 * Paints the sky with one oversized triangle at far depth, turning each pixel back into a view
 * direction and colouring it from that. init must succeed before draw, and both need the GL
 * context current, as does destroying a Sky that holds GL objects.
 */
#include "client/Sky.h"

#include <glm/gtc/type_ptr.hpp>

#include "client/GlProgram.h"

namespace sk::client {

namespace {

const char* kVertex = R"(#version 330 core
uniform mat4 u_inv_view_proj;
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far plane's point under each corner; interpolated and divided per pixel it is the
    // point under that pixel.
    v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
    // On the far plane, so the depth test leaves only what nothing else covered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// It has no version line and leaves u_eye, u_sun and the sk_ functions undeclared, so it compiles
// only through make_fragment_source. With one octave the second cloud look is replaced by d -
// 0.05, which makes lit a constant 0.5 + 0.05 * 4 = 0.7.
const char* kFragment = R"(
in vec4 v_far;
uniform sampler2D u_noise;
uniform int u_octaves;
out vec4 o_color;
// The noise's four channels are four scales an octave apart: one fetch is four octaves, and
// each further one (more at higher quality) adds finer detail.
float clouds(vec2 uv) {
    float f = dot(texture(u_noise, uv), vec4(0.45, 0.28, 0.17, 0.10));
    if (u_octaves > 2) f = f * 0.8 + 0.2 * dot(texture(u_noise, uv * 3.7 + 0.31), vec4(0.25));
    return f;
}
void main() {
    vec3 dir = normalize(v_far.xyz / v_far.w - u_eye);
    vec3 c = sk_sky(dir);
    float mu = dot(dir, u_sun);
    // The sun's disc, far brighter than anything lit, so the tone curve keeps it white.
    float disc = smoothstep(0.99985, 0.99993, mu);
    float cover = 0.0;
    if (dir.y > 0.0) {
        // Clouds on a flat layer overhead, thinning out towards the horizon.
        vec2 uv = dir.xz / (dir.y + 0.12) * 0.09 + vec2(u_time * 0.0016, u_time * 0.0007);
        float d = clouds(uv);
        cover = smoothstep(0.47, 0.68, d) * smoothstep(0.02, 0.22, dir.y);
        // Lit from the sun's side: a second look a little towards it tells how thick the cloud
        // is that the light crosses.
        float towards = u_octaves > 1 ? dot(texture(u_noise, uv + u_sun.xz * 0.012), vec4(0.45, 0.28, 0.17, 0.10)) : d - 0.05;
        float lit = clamp(0.5 + (d - towards) * 4.0, 0.0, 1.0);
        vec3 bright = u_sun_color * 0.42 + u_zenith * 0.25;
        vec3 dark = u_fog * 0.55 + u_zenith * 0.1;
        float m = max(mu, 0.0), m3 = m * m * m, m12 = m3 * m3 * m3 * m3;
        vec3 cloud = mix(dark, bright, lit) + u_sun_color * 0.25 * m12;
        c = mix(c, cloud, cover);
    }
    c += u_sun_color * 12.0 * disc * (1.0 - cover);
    o_color = sk_output(c, 1.0);
}
)";

}  // namespace

Sky::~Sky() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Sky::init(std::string& error) {
    program_ = link_program("sky", kVertex, make_fragment_source(kFragment), error);
    if (!program_) return false;
    u_inv_ = glGetUniformLocation(program_, "u_inv_view_proj");
    u_noise_ = glGetUniformLocation(program_, "u_noise");
    u_octaves_ = glGetUniformLocation(program_, "u_octaves");
    // The core profile refuses to draw without a bound vertex array, so an empty one is kept
    // although no attributes are read.
    glGenVertexArrays(1, &vao_);
    return true;
}

void Sky::draw(const PassLighting& pass, const glm::mat4& inverse_view_proj, GLuint noise,
               int cloud_octaves) {
    glUseProgram(program_);
    // A copy, so that clearing the shadow texture for the sky does not reach the caller's pass.
    PassLighting p = pass;
    p.shadow_tex = 0;
    set_lighting_uniforms(program_, p);
    glUniformMatrix4fv(u_inv_, 1, GL_FALSE, glm::value_ptr(inverse_view_proj));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noise);
    // The sampler takes the unit's number, not the texture's name, and must agree with the unit
    // made active above.
    glUniform1i(u_noise_, 1);
    glUniform1i(u_octaves_, cloud_octaves);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes end up on whatever they were before the call, and unit 0 is active again while
    // the noise stays bound to unit 1.
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace sk::client
