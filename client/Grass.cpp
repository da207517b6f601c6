/*
 * Draws the meadow near the camera as many instances of one prebuilt square patch of blades. init
 * compiles the shader, builds the patch with make_grass_patch and records where its blades begin;
 * draw needs it to have succeeded first. On each call draw walks a world grid around the eye,
 * culls squares by distance and view, and sorts the rest into a near and a far ring. A ring
 * becomes one instanced draw whose vertex count decides how dense it looks. Height, wind and
 * colour are worked out in the vertex shader, so the CPU side does not need the ground's height.
 */
#include "client/Grass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "client/GlProgram.h"

namespace sk::client {

namespace {

// Both the size of the patch mesh and the step of the grid in draw, so that neighbouring instances
// meet without gaps or overlap.
constexpr float kPatch = 4.0f;
constexpr int kBladesPerPatch = 640;  // 40 a square metre at full density

// Kept apart from kVertexMain because init puts kGroundGlsl between these declarations and main.
// The three locations must match the attribute pointers set up in init.
const char* kVertex = R"(
layout(location = 0) in vec3 a_root;
layout(location = 1) in vec3 a_shape;
layout(location = 2) in vec2 i_offset;
uniform mat4 u_view_proj;
uniform mat4 u_light;
uniform float u_time;
uniform float u_radius;
uniform sampler2D u_noise;
out vec3 v_world;
out vec3 v_color;
out vec3 v_normal;
out vec4 v_light;
out vec4 v_fog;
)";

// The vertices of a triangle share root and kind, so they get the same h. When h is 0 all three go
// to z = -2 with w = 1, outside the clip volume, and the triangle is dropped instead of being
// drawn flat. Multiples of the one random number under fract or sin give angle, width, tint and
// flutter that look unrelated.
const char* kVertexMain = R"(
void main() {
    vec2 xz = i_offset + a_root.xy;
    float rnd = a_root.z;
    vec2 g = sk_ground(xz);
    // The same look at the noise as the terrain's meadow colour, so the blades match the ground.
    vec4 big = textureLod(u_noise, xz * (1.0 / 173.0), 0.0);
    vec4 mid = big.bbab;
    float dist = length(xz - u_eye.xz);
    // Tall in lush spots, short and sparse where the meadow thins; gone off the grass.
    float lush = smoothstep(0.55, 0.9, g.y) * smoothstep(0.15, 0.5, mid.a + big.g * 0.4);
    float fade = 1.0 - smoothstep(u_radius * 0.7, u_radius, dist);
    float kind = a_shape.z;
    float h = (0.25 + 0.45 * rnd) * (0.55 + 0.6 * mid.r) * lush * fade;
    if (kind > 0.5) h = (0.35 + 0.2 * rnd) * fade * step(0.6, g.y);
    if (g.x < -999.0) h = 0.0;
    float angle = rnd * 61.0;
    vec2 side = vec2(cos(angle), sin(angle));
    float up = a_shape.y;
    float width = kind > 1.5 ? 0.09 : (kind > 0.5 ? 0.012 : 0.045 + 0.03 * fract(rnd * 7.0));
    vec3 p = vec3(xz.x, g.x, xz.y);
    p.xz += side * a_shape.x * width * (kind > 1.5 ? 1.0 : (1.0 - up));
    p.y += up * h;
    if (kind > 1.5) p.y += a_shape.x * a_shape.x * 0.02;
    // Wind: gusts that roll across the field, and each blade's own flutter.
    float gust = sin(dot(xz, vec2(0.11, 0.07)) - u_time * 1.3) * sin(dot(xz, vec2(-0.05, 0.09)) - u_time * 0.7);
    float sway = gust * 0.35 + 0.12 + 0.12 * sin(u_time * 2.3 + rnd * 40.0);
    p.xz += vec2(0.8, 0.45) * sway * up * up * h;
    v_world = p;
    vec3 tip = mix(vec3(0.46, 0.66, 0.22), vec3(0.62, 0.68, 0.30), big.g);
    vec3 base = vec3(0.24, 0.42, 0.14);
    v_color = mix(base, tip, up) * (0.9 + 0.2 * fract(rnd * 13.0));
    if (kind > 1.5) {
        float k = fract(rnd * 5.0);
        v_color = k < 0.3 ? vec3(0.98, 0.95, 0.88) : (k < 0.6 ? vec3(1.0, 0.85, 0.25)
                  : (k < 0.8 ? vec3(0.95, 0.55, 0.75) : vec3(0.6, 0.65, 1.0)));
    } else if (kind > 0.5) {
        v_color = vec3(0.2, 0.42, 0.12);
    }
    // Lit mostly as the ground they stand on, so a meadow reads as one surface.
    v_normal = normalize(vec3(side.y, 2.5, -side.x));
    v_light = u_light * vec4(p, 1.0);
    v_fog = vec4(sk_fog_color(p), sk_fog_amount(p));
    gl_Position = h > 0.0 ? u_view_proj * vec4(p, 1.0) : vec4(0.0, 0.0, -2.0, 1.0);
}
)";

// Interpolation shortens the normal, hence the normalize. Fog is mixed in after shading and before
// sk_output.
const char* kFragment = R"(
in vec3 v_world;
in vec3 v_color;
in vec3 v_normal;
in vec4 v_light;
in vec4 v_fog;
out vec4 o_color;
void main() {
    vec3 c = sk_shade(v_color, normalize(v_normal), v_world, v_light);
    o_color = sk_output(mix(c, v_fog.rgb, v_fog.a), 1.0);
}
)";

// An xorshift step that advances the caller's state. The state must not be zero, since zero would
// yield zero for ever.
std::uint32_t next(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// Keeps 24 bits, which a float holds exactly, so the result stays below 1: the largest is 16777215
// / 16777216.
float unit(std::uint32_t& s) { return static_cast<float>(next(s) & 0xFFFFFF) / 16777216.0f; }

}  // namespace

// Appends 3 vertices for a blade and 9 - 3 = 6 for a flower: two triangles, stalk first. One
// blade's vertices stay together, which lets draw cut the list between blades.
std::vector<GrassVertex> make_grass_patch(float size, int blades) {
    std::vector<GrassVertex> v;
    // A fixed seed makes the patch the same on every run.
    std::uint32_t s = 0x9E3779B9u;
    for (int b = 0; b < blades; ++b) {
        const float x = unit(s) * size, z = unit(s) * size, r = unit(s);
        // Drawn for plain blades as well, so the sequence moves on by four numbers per blade
        // whichever kind it turns out to be.
        const bool flower = next(s) % 30 == 0;
        auto add = [&](float across, float up, float kind) {
            v.push_back({{x, z, r}, {across, up, kind}});
        };
        // A blade's first vertex has across -1 and up 0. init recognises the start of a blade by
        // that pair, so it must stay first and occur once per blade.
        if (!flower) {
            add(-1.0f, 0.0f, 0.0f);
            add(1.0f, 0.0f, 0.0f);
            add(0.0f, 1.0f, 0.0f);
        } else {
            // A thin stalk and a small cross of petals on top.
            add(-1.0f, 0.0f, 1.0f);
            add(1.0f, 0.0f, 1.0f);
            add(0.0f, 1.0f, 1.0f);
            // Petals start at up 1, so init does not take them for the start of another blade.
            add(-1.0f, 1.0f, 2.0f);
            add(1.0f, 1.0f, 2.0f);
            add(0.0f, 1.0f, 2.0f);
        }
    }
    return v;
}

// Deletes only what init got as far as making. The GL context has to be current here.
Grass::~Grass() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (instances_) glDeleteBuffers(1, &instances_);
}

// Returns false with link_program's message in `error`, before any buffer is made.
bool Grass::init(std::string& error) {
    const std::string vs =
        std::string(kShaderVersion) + kSkyGlsl + kVertex + kGroundGlsl + kVertexMain;
    program_ = link_program("grass", vs, make_fragment_source(kFragment), error);
    if (!program_) return false;
    u_noise_ = glGetUniformLocation(program_, "u_noise");
    u_radius_ = glGetUniformLocation(program_, "u_radius");
    const std::vector<GrassVertex> patch = make_grass_patch(kPatch, kBladesPerPatch);
    // Where each blade begins, to draw a sparser patch as a prefix of the list.
    for (std::size_t i = 0; i < patch.size(); ++i)
        if (patch[i].shape[1] == 0.0f && patch[i].shape[0] == -1.0f)
            blade_starts_.push_back(static_cast<int>(i));
    // Needed for the full patch, because no blade start follows the last blade to mark its end.
    blade_vertices_ = static_cast<GLsizei>(patch.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(patch.size() * sizeof(GrassVertex)),
                 patch.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GrassVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GrassVertex),
                          reinterpret_cast<void*>(sizeof(float) * 3));
    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glEnableVertexAttribArray(2);
    // The vertex array remembers the buffer bound at this call, so draw can refill instances_
    // without setting the pointer again.
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 2, nullptr);
    // Advances once per instance: a whole patch shares one offset.
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void Grass::draw(const PassLighting& pass, const glm::mat4& view_proj, const TerrainField& field,
                 GLuint noise, float density, float radius) {
    calls_ = 0;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(density > 0.0f) || !(radius > 0.0f) || !field.valid()) return;
    // Patches on a fixed world grid around the camera, in the view volume, by ring.
    const glm::mat4 t = glm::transpose(view_proj);
    // Rows of the matrix combined into the left, right, bottom and top planes; near and far are
    // not tested.
    Vec4 planes[4] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1]};
    // With unit normals the distances below are in metres and can be compared with the box's
    // reach.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    const Vec3 eye = pass.eye;
    // For a radius of 30, 7.5 rounds up to 8 and one more makes 9, a search of 19 by 19 squares.
    const int n = static_cast<int>(std::ceil(radius / kPatch)) + 1;
    // floor rather than a cast, so x = -0.5 falls in square -1 and not in 0.
    const int gx = static_cast<int>(std::floor(eye.x / kPatch)),
              gz = static_cast<int>(std::floor(eye.z / kPatch));
    std::vector<float> rings[2];
    const float half = kPatch * 0.5f;
    for (int dz = -n; dz <= n; ++dz)
        for (int dx = -n; dx <= n; ++dx) {
            const float x = static_cast<float>(gx + dx) * kPatch,
                        z = static_cast<float>(gz + dz) * kPatch;
            const Vec3 centre{x + half, eye.y, z + half};
            const float d = glm::length(Vec2(centre.x - eye.x, centre.z - eye.z));
            // Distance is to the patch's centre, and its corners lie about 2.83 m away, so 4 m of
            // slack keeps a patch that has a corner within the radius.
            if (d > radius + kPatch) continue;
            // The patch's box reaches from far below the eye to well above: the ground's height
            // is only known on the GPU.
            bool seen = true;
            for (const Vec4& p : planes) {
                // How far the box reaches along the plane's normal: 2 m sideways and 60 m up and
                // down.
                const float r = half * (std::abs(p.x) + std::abs(p.z)) + 60.0f * std::abs(p.y);
                if (glm::dot(Vec3(p), centre) + p.w < -r) {
                    seen = false;
                    break;
                }
            }
            if (!seen) continue;
            rings[d < radius * 0.45f ? 0 : 1].insert(rings[d < radius * 0.45f ? 0 : 1].end(),
                                                     {x, z});
        }
    glUseProgram(program_);
    set_lighting_uniforms(program_, pass);
    set_field_uniforms(program_, field);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noise);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u_noise_, 1);
    glUniform1f(u_radius_, radius);
    // A blade is a single triangle and has to show from both sides.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    // At density 1 the near ring draws 640 blades a patch and the far one 256.
    const float share[2] = {density, density * 0.4f};
    for (int r = 0; r < 2; ++r) {
        if (rings[r].empty()) continue;
        const auto blades = static_cast<std::size_t>(std::clamp(share[r], 0.0f, 1.0f) *
                                                     static_cast<float>(blade_starts_.size()));
        if (blades == 0) continue;
        // The start of the first blade left out is also the number of vertices before it.
        const GLsizei count = blades >= blade_starts_.size()
                                  ? blade_vertices_
                                  : static_cast<GLsizei>(blade_starts_[blades]);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        // The list holds two floats per patch. Giving the buffer new contents for the second ring
        // does not disturb the first draw already issued.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rings[r].size() * sizeof(float)),
                     rings[r].data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, count, static_cast<GLsizei>(rings[r].size() / 2));
        ++calls_;
    }
    glBindVertexArray(0);
}

}  // namespace sk::client
