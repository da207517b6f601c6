/*
 * Draws all water surfaces in two instanced passes over one shared unit quad. Water::init links
 * the shaders and records the vertex layout in a vertex array, and must succeed on a current GL
 * context before Water::draw runs. Each draw uploads the surfaces as per-instance data, then
 * paints the volume interiors while marking the stencil, and finally the fading rims where no mark
 * exists. Both passes run the same program; u_edge_pass tells the fragment shader which part to
 * discard.
 */
#include "client/Water.h"

#include <cstddef>

#include "client/GlProgram.h"

namespace sk::client {

namespace {

// Places the quad at y = 0.5 of the unit box. The lengths of model columns 0 and 2 are the
// surface's world width and depth, which turn the fragment shader's local rim distance into metres
// even for a rotated volume.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
uniform mat4 u_view_proj;
uniform mat4 u_light;
out vec3 v_world;
out vec4 v_light;
out vec4 v_color;
out vec2 v_local;
out vec2 v_size;
void main() {
    vec4 w = i_model * vec4(a_corner.x, 0.5, a_corner.y, 1.0);
    v_local = a_corner;
    v_size = vec2(length(i_model[0].xyz), length(i_model[2].xyz));
    v_world = w.xyz;
    v_light = u_light * w;
    v_color = i_color;
    gl_Position = u_view_proj * w;
}
)";

// The rim test splits the passes: on a volume 10 m wide, v_local.x = 0.4 lies 1 m from the side,
// so fade is at most 0.67 and the pixel waits for the edge pass. A volume under 3 m across never
// reaches fade 1 and is drawn wholly in that pass. Ground below -999 counts as no terrain and gets
// a depth of 20, hence no foam.
const char* kFragment = R"(
in vec3 v_world;
in vec4 v_light;
in vec4 v_color;
in vec2 v_local;
in vec2 v_size;
uniform sampler2D u_noise;
uniform int u_edge_pass;
out vec4 o_color;
// Slopes of a few long swells (analytic) plus two drifting layers of ripples from the noise.
vec3 wave_normal(vec2 p, float t) {
    vec2 d = vec2(0.0);
    d += 0.10 * cos(dot(p, vec2(0.31, 0.12)) + t * 1.1) * vec2(0.31, 0.12);
    d += 0.07 * cos(dot(p, vec2(-0.17, 0.37)) + t * 1.4) * vec2(-0.17, 0.37);
    d += 0.05 * cos(dot(p, vec2(0.55, -0.41)) + t * 2.1) * vec2(0.55, -0.41);
    vec4 a = texture(u_noise, p * 0.045 + vec2(t * 0.011, t * 0.006));
    vec4 b = texture(u_noise, p * 0.11 + vec2(-t * 0.014, t * 0.019));
    d += (a.ba - 0.5) * 0.9 + (b.ba - 0.5) * 0.6;
    return normalize(vec3(-d.x, 1.0, -d.y));
}
void main() {
    // A volume's rim fades out over its last metre and a half, so water that ends above sand
    // (the shallows the scene's volumes leave uncovered) does not stop at a straight line. The
    // inside is drawn first and marks the stencil; the rims come second where nothing is yet.
    vec2 rim = (0.5 - abs(v_local)) * v_size;
    float fade = clamp(min(rim.x, rim.y) / 1.5, 0.0, 1.0);
    if ((u_edge_pass == 0) != (fade >= 1.0)) discard;
    float t = u_time;
    vec2 p = v_world.xz;
    vec3 n = wave_normal(p, t);
    vec3 to_eye = u_eye - v_world;
    float dist = length(to_eye);
    vec3 v = to_eye / max(dist, 1e-3);
    // Far off the ripples blur into a calmer surface, as they would at that size on screen.
    n = normalize(mix(n, vec3(0.0, 1.0, 0.0), clamp(dist / 220.0, 0.0, 0.7)));
    vec2 ground = sk_ground(p);
    float depth = ground.x < -999.0 ? 20.0 : max(v_world.y - ground.x, 0.0);

    float shade = sk_shadow(vec3(0.0, 1.0, 0.0), v_light);
    float edge = 1.0 - smoothstep(0.0, 0.35, depth);
    vec3 tint = sk_linear(v_color.rgb);
    vec3 shallow = vec3(0.05, 0.30, 0.30) * (0.6 + 0.4 * tint.b);
    vec3 deep = vec3(0.008, 0.05, 0.12);
    vec3 body = mix(shallow, deep, 1.0 - exp(-depth * 0.6));
    vec3 light = u_zenith * 0.6 + u_fog * 0.3 + u_sun_color * (0.35 * shade);
    body *= light;
    float cosv = max(dot(n, v), 0.0);
    float f1 = 1.0 - cosv, f2 = f1 * f1;
    float fresnel = 0.02 + 0.98 * f2 * f2 * f1;
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    vec3 sky = sk_sky(r);
    vec3 c = mix(body, sky, fresnel);
    // The sun's glint: a sharp lobe and a broad sheen around it.
    vec3 h = normalize(u_sun + v);
    float nh = max(dot(n, h), 0.0);
    float n2 = nh * nh, n4 = n2 * n2, n8 = n4 * n4, n16 = n8 * n8, n32 = n16 * n16;
    float n64 = n32 * n32, n80 = n64 * n16, n512 = n64 * n64 * n64 * n64 * n64 * n64 * n64 * n64;
    c += u_sun_color * shade * (n512 * n80 * n8 * 6.0 + n80 * 0.25);

    // Foam where the water runs thin over the shore, broken by drifting noise.
    float foam = 0.0;
    if (edge > 0.0) {
        float f = texture(u_noise, p * 0.35 + vec2(t * 0.02, -t * 0.015)).b;
        // Broken lace rather than a white sheet, even where a whole pond is shallow.
        float lace = smoothstep(0.55, 0.8, f + edge * 0.3 + 0.15 * sin(depth * 18.0 - t * 2.0));
        foam = clamp(edge * lace * 1.2, 0.0, 1.0);
    }
    vec3 foam_c = vec3(0.92) * (u_zenith * 0.5 + u_fog * 0.4 + u_sun_color * 0.55 * shade);
    c = mix(c, foam_c, foam);

    // Clear in the shallows, so the sand shows through at the edge.
    float alpha = clamp(0.45 + depth * 0.5 + fresnel * 0.5, 0.0, 0.95);
    alpha = max(alpha, foam) * fade;
    o_color = sk_output(sk_fog(c, v_world), alpha);
}
)";

}  // namespace

// Needs the GL context still current. Handles start at zero, so an object whose init never ran or
// failed to link deletes nothing.
Water::~Water() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (instances_) glDeleteBuffers(1, &instances_);
}

bool Water::init(std::string& error) {
    // The ground text goes ahead of kFragment because GLSL wants sk_ground declared before it is
    // called.
    program_ =
        link_program("water", kVertex,
                     make_fragment_source((std::string(kGroundGlsl) + kFragment).c_str()), error);
    if (!program_) return false;
    u_noise_ = glGetUniformLocation(program_, "u_noise");
    u_edge_pass_ = glGetUniformLocation(program_, "u_edge_pass");
    // Two triangles spanning -0.5 to 0.5, matching the unit box that Surface::model scales.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instances_);
    // glVertexAttribPointer captures the buffer bound at the time, so this bind must precede the
    // instance attributes. The buffer has no storage until draw fills it.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const auto stride = static_cast<GLsizei>(sizeof(Surface));
    // A mat4 attribute takes four consecutive locations, one per column: c = 2 feeds location 5
    // from the third column. Divisor 1 advances it per surface, not per corner.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Surface, model) + sizeof(Vec4) * c));
        glVertexAttribDivisor(3 + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Surface, color)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    return true;
}

void Water::draw(const PassLighting& pass, const std::vector<Surface>& surfaces,
                 const TerrainField& field, GLuint noise) {
    if (surfaces.empty()) return;
    glUseProgram(program_);
    set_lighting_uniforms(program_, pass);
    set_field_uniforms(program_, field);
    // Unit 1 must match the value given to u_noise_; unit 0 is made active again afterwards.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noise);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u_noise_, 1);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(surfaces.size() * sizeof(Surface)),
                 surfaces.data(), GL_STREAM_DRAW);
    // Relies on the stencil being zero wherever water may appear. Discarded or depth-hidden
    // fragments leave no mark, so only visible interior pixels go from 0 to 1 and then refuse
    // further water.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The quad's winding faces down under GL's default front face, so back-face culling would hide
    // the water from above.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glUniform1i(u_edge_pass_, 0);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(surfaces.size()));
    // Rims test the mark but don't add one. Where one volume's rim overlaps another's interior,
    // the interior has already marked the pixel and the rim is rejected, which is why interiors go
    // first.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glUniform1i(u_edge_pass_, 1);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(surfaces.size()));
    glBindVertexArray(0);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace sk::client
