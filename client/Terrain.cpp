/*
 * Turns a terrain collider into a drawable mesh and, when its samples form a plain square grid,
 * into a height field kept both as a texture and in memory. update rebuilds everything when the
 * key or water level changes, and draw and height_at use the result. The mesh and the field
 * succeed separately: ground that is no such grid is still drawn, while lookups report -1000. All
 * but height_at and the plain getters work on GL objects and need the context current; init must
 * succeed before draw.
 */
#include "client/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "client/GlProgram.h"
#include "client/Meshes.h"
#include "platform/physics/TerrainCollider.h"

namespace sk::client {

const char* const kGroundGlsl = R"(
uniform sampler2D u_field;
uniform vec2 u_field_origin;
uniform vec2 u_field_samples;
uniform float u_field_cell;
vec2 sk_ground(vec2 xz) {
    vec2 g = (xz - u_field_origin) / u_field_cell;
    if (u_field_cell <= 0.0 || g.x < 0.0 || g.y < 0.0 || g.x > u_field_samples.x - 1.0 ||
        g.y > u_field_samples.y - 1.0)
        return vec2(-1000.0, 0.0);
    return texture(u_field, (g + 0.5) / u_field_samples).rg;
}
)";

// The program must already be in use, since glUniform acts on the current one. Uniforms the
// program does not have are skipped, so shaders that use just part of the field can share this.
void set_field_uniforms(GLuint program, const TerrainField& f) {
    auto loc = [&](const char* n) { return glGetUniformLocation(program, n); };
    if (GLint l = loc("u_field"); l >= 0) glUniform1i(l, 2);
    if (GLint l = loc("u_field_origin"); l >= 0) glUniform2f(l, f.origin.x, f.origin.y);
    if (GLint l = loc("u_field_samples"); l >= 0) glUniform2f(l, f.samples.x, f.samples.y);
    // Without a texture the cell is sent as 0, which makes sk_ground answer -1000 everywhere.
    if (GLint l = loc("u_field_cell"); l >= 0) glUniform1f(l, f.valid() ? f.cell : 0.0f);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, f.texture);
    glActiveTexture(GL_TEXTURE0);
}

namespace {

// Positions are used as world coordinates with no model matrix, so the mesh must be built in world
// space. The version line and the fog functions are put in front by init.
const char* kVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_weights;
uniform mat4 u_view_proj;
uniform mat4 u_light;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_weights;
out vec4 v_light;
out vec4 v_fog;
void main() {
    v_world = a_pos;
    // The fog per vertex: the ground's vertices lie metres apart and the fog changes slowly.
    v_fog = vec4(sk_fog_color(a_pos), sk_fog_amount(a_pos));
    v_normal = a_normal;
    v_weights = a_weights;
    v_light = u_light * vec4(a_pos, 1.0);
    gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

const char* kFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_weights;
in vec4 v_light;
in vec4 v_fog;
uniform sampler2D u_noise;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec2 p = v_world.xz;
    // Two looks at the noise: its four channels are scales an octave apart, so one look at a
    // large scale gives patches from 40 m down to 5 m, and one at a small scale the grain,
    // which fades out with distance (and is not fetched at all far off).
    vec4 big = texture(u_noise, p * (1.0 / 173.0));
    float dist = 1.0 / gl_FragCoord.w;
    float near = 1.0 - smoothstep(40.0, 70.0, dist);
    vec4 fine = vec4(0.5);
    if (near > 0.0) fine = mix(vec4(0.5), texture(u_noise, p * (1.0 / 3.1)), near);
    float sand = v_weights.x, earth = v_weights.y, rock = v_weights.z;
    // Ragged edges between materials, and patches of bare earth in the meadows.
    float wobble = (big.a - 0.5) * 0.9 + (fine.b - 0.5) * 0.35;
    sand = smoothstep(0.35, 0.65, sand + wobble * 0.6);
    rock = smoothstep(0.3, 0.7, rock + wobble * 0.7);
    float patches = smoothstep(0.7, 0.8, big.r * 0.7 + big.a * 0.45);
    earth = clamp(earth + patches * 0.6 + wobble * earth, 0.0, 1.0) * (1.0 - rock) * (1.0 - sand);
    float grass = max(0.0, 1.0 - sand - rock - earth);

    vec3 meadow = mix(vec3(0.27, 0.50, 0.16), vec3(0.45, 0.56, 0.20), big.g);
    meadow = mix(meadow, vec3(0.20, 0.40, 0.14), smoothstep(0.45, 0.8, big.b) * 0.6);
    meadow *= 0.84 + 0.28 * fine.a;
    vec3 dirt = vec3(0.52, 0.43, 0.30) * (0.78 + 0.4 * fine.r) * (0.9 + 0.2 * big.b);
    float strata = sin(v_world.y * 2.2 + big.a * 6.0) * 0.06;
    vec3 stone = vec3(0.53, 0.51, 0.48) * (0.7 + 0.45 * big.a + strata) * (0.85 + 0.3 * fine.g);
    vec3 beach = vec3(0.88, 0.80, 0.60) * (0.92 + 0.14 * fine.g);
    vec3 albedo = meadow * grass + dirt * earth + stone * rock + beach * sand;
    // A little relief from the fine noise, so the light catches the ground's grain.
    vec3 bump = vec3(fine.r - 0.5, 0.0, fine.g - 0.5) * (0.25 + 0.5 * rock);
    n = normalize(n + bump);
    vec3 c = sk_shade(albedo, n, v_world, v_light);
    o_color = sk_output(mix(c, v_fog.rgb, v_fog.a), 1.0);
}
)";

}  // namespace

Terrain::~Terrain() {
    // forget keeps the program so that the terrain can be rebuilt, which is why it is deleted
    // separately here.
    forget();
    if (program_) glDeleteProgram(program_);
}

bool Terrain::init(std::string& error) {
    // The order matters: the version line must come first, and the sky functions must be declared
    // before the vertex code calls them.
    program_ = link_program("terrain", std::string(kShaderVersion) + kSkyGlsl + kVertex,
                            make_fragment_source(kFragment), error);
    if (!program_) return false;
    u_noise_ = glGetUniformLocation(program_, "u_noise");
    return true;
}

// Names are zeroed after deletion, so a second call does nothing more. The zero count makes
// ready() false and forces the next update to rebuild.
void Terrain::forget() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (field_.texture) glDeleteTextures(1, &field_.texture);
    vao_ = vbo_ = ibo_ = 0;
    count_ = 0;
    field_ = TerrainField{};
    heights_.clear();
    rows_ = cols_ = 0;
    key_ = 0;
}

void Terrain::update(const Collider& c, std::uint64_t key, float water_level) {
    // The key has to change whenever the collider's shape does, or the old ground stays. A
    // collider that gave no triangles leaves the count at 0 and is tried again on each call.
    if (count_ > 0 && key == key_ && water_level == water_) return;
    forget();
    key_ = key;
    water_ = water_level;
    std::vector<Vec3> v;
    std::vector<int> idx;
    c.triangles(v, idx);
    const MeshData m = terrain_surface(v, idx, water_level);
    if (m.indices.empty()) return;

    upload_mesh(m, vao_, vbo_, ibo_);
    glBindVertexArray(0);
    // Set before the grid checks below, so each early return from here on still leaves a mesh that
    // can be drawn.
    count_ = static_cast<GLsizei>(m.indices.size());

    // The field: a heightfield collider's samples lie on a grid, row after row; an unrotated,
    // unscaled one (as the scenes have) maps straight onto a texture.
    if (c.shape() != ColliderShape::Terrain) return;
    const auto& t = static_cast<const TerrainCollider&>(c);
    rows_ = t.rows();
    cols_ = t.columns();
    // Interpolation needs at least one whole cell, and the vertex count must match the grid for
    // the row and column arithmetic to hold.
    if (rows_ < 2 || cols_ < 2 ||
        v.size() != static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_))
        return;
    const Vec3 o = v[0];
    // v[1] is the next column and v[cols_] the next row, so these two steps describe the grid's
    // axes.
    const Vec3 dx = v[1] - v[0];
    const Vec3 dz = v[static_cast<std::size_t>(cols_)] - v[0];
    // Columns must run along +x and rows along +z with equal spacing, because the field stores a
    // single cell size: 2 by 2 passes, 2 by 3 does not. Height differences between samples are
    // ignored. The negated comparison also turns away NaN.
    if (std::abs(dx.z) > 1e-3f || std::abs(dz.x) > 1e-3f || !(dx.x > 0.0f) ||
        std::abs(dz.z - dx.x) > 1e-3f)
        return;
    std::vector<float> texels(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_) *
                              2);
    heights_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
    for (std::size_t i = 0; i < heights_.size(); ++i) {
        // Relies on terrain_surface keeping the collider's vertex order, so that index i means the
        // same grid point in both.
        const MeshVertex& mv = m.vertices[i];
        heights_[i] = mv.position.y;
        texels[i * 2] = mv.position.y;
        // The colour holds the sand, earth and rock weights and grass is the remainder: 0.2, 0.3
        // and 0.1 leave 0.4.
        texels[i * 2 + 1] = std::max(0.0f, 1.0f - mv.color.x - mv.color.y - mv.color.z);
    }
    glGenTextures(1, &field_.texture);
    glBindTexture(GL_TEXTURE_2D, field_.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG32F, cols_, rows_, 0, GL_RG, GL_FLOAT, texels.data());
    // There is just one level, and the default minifying filter expects mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    field_.origin = {o.x, o.z};
    field_.samples = {static_cast<float>(cols_), static_cast<float>(rows_)};
    field_.cell = dx.x;
}

float Terrain::height_at(float x, float z) const {
    if (heights_.empty()) return -1000.0f;
    const float gx = (x - field_.origin.x) / field_.cell, gz = (z - field_.origin.y) / field_.cell;
    // Written as a negation so that NaN coordinates also count as off the field.
    if (!(gx >= 0.0f && gz >= 0.0f && gx <= static_cast<float>(cols_ - 1) &&
          gz <= static_cast<float>(rows_ - 1)))
        return -1000.0f;
    // On the last column or row the cell before it is used with a fraction of 1: with 65 columns,
    // gx = 64 gives c = 63 and fx = 1, so c + 1 stays inside the array.
    const int c = std::min(static_cast<int>(gx), cols_ - 2),
              r = std::min(static_cast<int>(gz), rows_ - 2);
    const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
    auto h = [&](int cc, int rr) {
        return heights_[static_cast<std::size_t>(rr) * static_cast<std::size_t>(cols_) +
                        static_cast<std::size_t>(cc)];
    };
    // Blends along x on both rows, then between them along z. With 10 and 14 on the near row, 20
    // and 24 on the far one, fx = 0.25 and fz = 0.5, a is 11, b is 21 and the height 16.
    const float a = h(c, r) + (h(c + 1, r) - h(c, r)) * fx;
    const float b = h(c, r + 1) + (h(c + 1, r + 1) - h(c, r + 1)) * fx;
    return a + (b - a) * fz;
}

void Terrain::draw(const PassLighting& pass, GLuint noise) {
    if (count_ == 0) return;
    glUseProgram(program_);
    set_lighting_uniforms(program_, pass);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noise);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u_noise_, 1);
    glBindVertexArray(vao_);
    // The null pointer is an offset of zero into the index buffer that the vertex array remembers.
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace sk::client
