/*
 * Draws skinned models with instanced OpenGL calls, for the lit pass and the shadow pass. draw
 * drops what the view cannot see, picks a level of detail for the rest and groups it by model and
 * level; draw_group then uploads each group's instance data and joint matrices and issues one call
 * per non-empty index range. gpu builds a model's buffers and textures when it is first met and
 * keeps them, keyed by the model's address, until the destructor. init must have succeeded before
 * draw, and all of it, the destructor included, needs the GL context current.
 */
#include "client/ModelRenderer.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "client/GlProgram.h"
#include "platform/model/ModelPose.h"

namespace sk::client {

namespace {

// Unit 0 is the shadow map (ShaderLib), 1 the joint palette, 2 the base colour texture.
constexpr GLint kPaletteUnit = 1, kTextureUnit = 2;
// Palette rows per call; a taller batch is drawn in pieces.
constexpr std::size_t kMaxRows = 1024;

// Both programs use this shader, so shadows are skinned and bent like the models that cast them.
// The palette texture has one row per instance and four texels per joint, one for each matrix
// column: joint 3 is read from texels 12 to 15. i_extra.x is the row, rounded by the 0.5, and
// i_extra.y the strength of the sway. The bend grows with h * h / (1 + h), so a plant's foot stays
// put while a point at height 1 gets half the 0.03 factor.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in uvec4 a_joints;
layout(location = 5) in vec4 a_weights;
layout(location = 6) in mat4 i_world;
layout(location = 10) in vec4 i_tint;
layout(location = 11) in vec2 i_extra;
uniform mat4 u_view_proj;
uniform mat4 u_light;
uniform float u_time;
uniform sampler2D u_palette;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_tint;
out vec3 v_world;
out vec4 v_light;
out vec2 v_uv;
mat4 joint(uint j, int row) {
    int x = int(j) * 4;
    return mat4(texelFetch(u_palette, ivec2(x, row), 0), texelFetch(u_palette, ivec2(x + 1, row), 0),
                texelFetch(u_palette, ivec2(x + 2, row), 0), texelFetch(u_palette, ivec2(x + 3, row), 0));
}
void main() {
    int row = int(i_extra.x + 0.5);
    mat4 skin = a_weights.x * joint(a_joints.x, row);
    if (a_weights.y > 0.0) skin += a_weights.y * joint(a_joints.y, row);
    if (a_weights.z > 0.0) skin += a_weights.z * joint(a_joints.z, row);
    if (a_weights.w > 0.0) skin += a_weights.w * joint(a_joints.w, row);
    vec4 local = skin * vec4(a_pos, 1.0);
    vec4 world = i_world * local;
    if (i_extra.y > 0.0) {
        // Plants: the higher a point, the further the wind bends it; each plant in its own phase.
        float h = max(local.y, 0.0);
        float phase = dot(i_world[3].xz, vec2(0.37, 0.23));
        float gust = 0.6 + 0.4 * sin(u_time * 0.31 + phase * 0.5);
        vec2 bend = vec2(sin(u_time * 1.3 + phase), 0.6 * cos(u_time * 0.9 + phase * 1.7));
        world.xz += bend * gust * i_extra.y * 0.03 * h * h / (1.0 + h);
    }
    v_world = world.xyz;
    v_normal = mat3(i_world) * (mat3(skin) * a_normal);
    v_color = a_color;
    v_tint = i_tint;
    v_uv = a_uv;
    v_light = u_light * world;
    gl_Position = u_view_proj * world;
}
)";

// The body has no version line and uses u_eye and the sk_ functions without declaring them, so
// make_fragment_source has to put those in front of it.
const char* const kFragmentBody = R"(
in vec3 v_normal;
in vec4 v_color;
in vec4 v_tint;
in vec3 v_world;
in vec4 v_light;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    // Vertex colours and (decoded by the sRGB texture format) texels are linear; tints come
    // from the scenes, in display values like every other colour there. A lighting chunk that
    // works in linear light says so with SK_LINEAR_LIGHTING; until then the model's colours
    // become display values too.
    vec4 albedo = v_color * texture(u_texture, v_uv);
#ifdef SK_LINEAR_LIGHTING
    albedo *= vec4(pow(v_tint.rgb, vec3(2.2)), v_tint.a);
#else
    albedo.rgb = pow(max(albedo.rgb, vec3(0.0)), vec3(1.0 / 2.2));
    albedo *= v_tint;
#endif
    vec3 n = normalize(v_normal);
    // Thin parts (wings, ears, leaves) are seen from both sides. Facing is judged from the eye,
    // not gl_FrontFacing: the engine's left-handed frame reaches the screen mirrored.
    if (dot(n, u_eye - v_world) < 0.0) n = -n;
    o_color = sk_output(sk_fog(sk_shade(albedo.rgb, n, v_world, v_light), v_world), albedo.a);
}
)";

// Depth is written without any fragment output. Texture alpha is not looked at, so it cuts no
// holes in a shadow.
const char* const kDepthFragment = "#version 330 core\nvoid main() {}\n";

// Whether a sphere is inside the view volume of `m` (Gribb and Hartmann's planes).
bool sees(const glm::mat4& m, Vec3 c, float r) {
    // glm indexes a matrix by column, and the planes are sums and differences of rows, hence the
    // transpose.
    const glm::mat4 t = glm::transpose(m);
    const Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                            t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (const Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        // The planes are not unit length, so the distance is divided by len. With r = 2 a centre
        // 1.5 outside a plane is kept and one 2.5 outside is dropped. A sphere near a corner of
        // the volume can pass while lying outside, which costs a draw but loses nothing visible.
        if (len > 0.0f && (glm::dot(Vec3(p), c) + p.w) / len < -r) return false;
    }
    return true;
}

// The longest of the three axis columns, so a sphere scaled by it still covers an object stretched
// unevenly: scales of 2, 1 and 1 give 2.
float max_scale(const glm::mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

ModelRenderer::~ModelRenderer() {
    for (auto& [m, g] : models_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        if (!g.textures.empty())
            glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    }
    // These handles may still be zero when init stopped early or was not called.
    if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
    if (palette_tex_) glDeleteTextures(1, &palette_tex_);
    if (white_tex_) glDeleteTextures(1, &white_tex_);
    if (program_) glDeleteProgram(program_);
    if (depth_program_) glDeleteProgram(depth_program_);
}

// Stops at the first program that fails to link; whatever was made by then is released by the
// destructor.
bool ModelRenderer::init(std::string& error) {
    program_ = link_program("models", kVertex, make_fragment_source(kFragmentBody), error);
    if (!program_) return false;
    depth_program_ = link_program("model depth", kVertex, kDepthFragment, error);
    if (!depth_program_) return false;
    for (GLuint p : {program_, depth_program_}) {
        glUseProgram(p);
        // Sampler units are stored in the program, so setting them once here is enough.
        glUniform1i(glGetUniformLocation(p, "u_palette"), kPaletteUnit);
        // The depth program has no u_texture, so its location is -1 there.
        if (GLint l = glGetUniformLocation(p, "u_texture"); l >= 0) glUniform1i(l, kTextureUnit);
    }
    glUseProgram(0);
    glGenBuffers(1, &instance_vbo_);
    glGenTextures(1, &palette_tex_);
    glBindTexture(GL_TEXTURE_2D, palette_tex_);
    // The palette has a single level. The default minifying filter expects mipmaps and would leave
    // the texture incomplete, and its fetches undefined.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &white_tex_);
    glBindTexture(GL_TEXTURE_2D, white_tex_);
    // Stands in for the texture of ranges that have no image: multiplying by white leaves the
    // vertex colour as it is.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// The first call for a model simplifies its mesh and uploads everything, so it costs far more than
// later ones. Later calls return the stored entry without looking at the model again, so changes
// to its data after that do not reach the GPU.
ModelRenderer::GpuModel& ModelRenderer::gpu(const GltfModel& m) {
    const auto found = models_.find(&m);
    if (found != models_.end()) return found->second;
    GpuModel& g = models_[&m];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(GltfVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GltfVertex));
    auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attr(0, 3, offsetof(GltfVertex, position));
    attr(1, 3, offsetof(GltfVertex, normal));
    attr(2, 4, offsetof(GltfVertex, color));
    attr(3, 2, offsetof(GltfVertex, uv));
    glEnableVertexAttribArray(4);
    // The shader reads the joints as uvec4, which needs the integer form of the call; the plain
    // one would convert them to floats.
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, stride,
                           reinterpret_cast<void*>(offsetof(GltfVertex, joints)));
    attr(5, 4, offsetof(GltfVertex, weights));
    // The full mesh's indices, then each coarser level's, in one buffer.
    std::vector<std::uint32_t> indices = m.indices;
    g.lods[0] = m.ranges;
    // The full mesh in the order the vertex cache likes too (simplify_model orders the others).
    order_for_vertex_cache(indices, m.ranges, m.vertices.size());
    // Level 0 is the full mesh, so level l takes share l - 1. The coarser levels index the same
    // vertex buffer, and their ranges are moved behind what is already in the list: after 3000
    // indices, a range that started at 0 starts at 3000.
    for (int l = 1; l < kLodLevels; ++l) {
        ModelLod lod = simplify_model(m, kLodShares[l - 1]);
        const auto base = static_cast<std::uint32_t>(indices.size());
        for (GltfRange& r : lod.ranges) r.first += base;
        indices.insert(indices.end(), lod.indices.begin(), lod.indices.end());
        g.lods[l] = std::move(lod.ranges);
    }
    glGenBuffers(1, &g.ibo);
    // The vertex array object records this binding, so it must be made while g.vao is bound;
    // draw_group then needs to bind just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // glVertexAttribPointer captures the buffer bound at the time of the call. All models point at
    // the one instance buffer, which draw_group refills before each draw.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const auto istride = static_cast<GLsizei>(sizeof(Instance));
    // A mat4 attribute takes four locations, 6 to 9, one per column. The divisor of 1 advances
    // them once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(6 + c);
        glVertexAttribPointer(
            6 + c, 4, GL_FLOAT, GL_FALSE, istride,
            reinterpret_cast<void*>(offsetof(Instance, world) + sizeof(Vec4) * c));
        glVertexAttribDivisor(6 + c, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, tint)));
    glVertexAttribDivisor(10, 1);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, extra)));
    glVertexAttribDivisor(11, 1);
    glBindVertexArray(0);

    // One texture is pushed per image in the same order, since a range's image number indexes this
    // list directly.
    for (const GltfImage& img : m.images) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // glTF base colour textures are sRGB: sampled through this format they read linear.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g.textures.push_back(t);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // Kept for draws that bring no palette of the right size.
    ModelPose rest;
    rest_pose(m, rest);
    joint_palette(m, rest, g.rest);
    // The bounding sphere in model space, used by draw for culling and for the level. A 2 x 2 x 1
    // box has a diagonal of 3, so its radius is 1.5 + 0.1, or 2.25 + 0.1 when the model is
    // animated.
    g.centre = (m.bounds_min + m.bounds_max) * 0.5f;
    // Clips move limbs past the rest pose's box: a margin rather than posed bounds every frame.
    g.radius =
        glm::length(m.bounds_max - m.bounds_min) * 0.5f * (m.animated() ? 1.5f : 1.0f) + 0.1f;
    g.sway = static_cast<float>(m.extra("sway"));
    return g;
}

void ModelRenderer::draw_group(const GltfModel& m, int level,
                               const std::vector<const ModelDraw*>& group, bool shadow) {
    GpuModel& g = gpu(m);
    // At least one slot, so that the palette texture has a width even for a model without joints.
    const std::size_t slots = std::max<std::size_t>(m.slots.size(), 1);
    // 2500 instances go out as 1024, 1024 and 452. The palette rows start again at 0 in each
    // piece, because the texture is filled anew for it.
    for (std::size_t first = 0; first < group.size(); first += kMaxRows) {
        const std::size_t n = std::min(kMaxRows, group.size() - first);
        instances_.resize(n);
        palette_rows_.assign(slots * 4 * n, Vec4(0.0f));
        for (std::size_t i = 0; i < n; ++i) {
            const ModelDraw& d = *group[first + i];
            instances_[i] = {d.world, d.tint, Vec2(static_cast<float>(i), g.sway)};
            // A palette whose size differs from the model's slots is replaced by the rest pose, so
            // the copy below stays within the instance's row.
            const std::vector<glm::mat4>& pal =
                d.palette.size() == m.slots.size() ? d.palette : g.rest;
            // Rows are slots * 4 texels wide. With 30 slots, column 1 of slot 5 for instance 2
            // lands at (2 * 30 + 5) * 4 + 1 = 261.
            for (std::size_t s = 0; s < pal.size(); ++s)
                for (int c = 0; c < 4; ++c)
                    palette_rows_[(i * slots + s) * 4 + static_cast<std::size_t>(c)] = pal[s][c];
        }
        glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
        glBindTexture(GL_TEXTURE_2D, palette_tex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(slots * 4),
                     static_cast<GLsizei>(n), 0, GL_RGBA, GL_FLOAT, palette_rows_.data());
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
        // Allocating the store afresh lets the driver keep the old one for draws still in flight
        // instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Instance)),
                     instances_.data(), GL_STREAM_DRAW);
        glBindVertexArray(g.vao);
        for (const GltfRange& r : g.lods[level]) {
            if (r.count == 0) continue;
            if (!shadow) {
                glActiveTexture(GL_TEXTURE0 + kTextureUnit);
                glBindTexture(GL_TEXTURE_2D, r.image >= 0
                                                 ? g.textures[static_cast<std::size_t>(r.image)]
                                                 : white_tex_);
            }
            // The offset into the index buffer is in bytes: a range starting at index 3000 begins
            // at byte 12000.
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::size_t>(r.first) * sizeof(std::uint32_t)),
                static_cast<GLsizei>(n));
            ++draw_calls_;
        }
    }
}

int ModelRenderer::draw(const std::vector<ModelDraw>& draws, const PassLighting& pass,
                        const ModelLodView& lod) {
    draw_calls_ = 0;
    // Opaque and blended draws, each grouped by model and level in a stable order.
    using Key = std::pair<const GltfModel*, int>;
    // Blended draws are grouped like the opaque ones and not sorted by distance; within a group
    // they keep the order of the input list.
    std::map<Key, std::vector<const ModelDraw*>> opaque, blended;
    for (const ModelDraw& d : draws) {
        if (!d.model || d.model->indices.empty() || d.tint.w <= 0.0f) continue;
        // Just under 1, so a tint that is a rounding error short of opaque is not blended.
        const bool see_through = d.tint.w < 0.99f;
        if (pass.shadow_pass && d.tint.w < 0.5f) continue;  // a corpse nearly gone casts no shadow
        const GpuModel& g = gpu(*d.model);
        const Vec3 centre = Vec3(d.world * glm::vec4(g.centre, 1.0f));
        const float radius = g.radius * max_scale(d.world);
        if (!sees(pass.view_proj, centre, radius)) continue;
        // The share of the view's height the object covers picks its level.
        const float dist = std::max(glm::length(centre - lod.eye), 0.01f);
        // The distance is taken to lod.eye in both passes, so a caller that gives the shadow pass
        // the same lod gets the same levels. A radius of 1 with focal 1 at distance 20 gives a
        // share of 0.05. The floor on dist keeps an eye at the centre from dividing by zero.
        const int level = choose_lod(radius * lod.focal / dist, lod.bias);
        // A negative level means the object is not drawn at all.
        if (level < 0) continue;
        (see_through && !pass.shadow_pass ? blended : opaque)[{d.model, level}].push_back(&d);
    }
    // Returns before any GL state is touched by the drawing code below.
    if (opaque.empty() && blended.empty()) return 0;
    const GLuint program = pass.shadow_pass ? depth_program_ : program_;
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_view_proj"), 1, GL_FALSE,
                       glm::value_ptr(pass.view_proj));
    // The linker may drop uniforms that do not affect the output, as the depth program's empty
    // fragment stage allows, so the location is checked first.
    if (GLint l = glGetUniformLocation(program, "u_light"); l >= 0)
        glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(pass.light_view_proj));
    if (GLint l = glGetUniformLocation(program, "u_time"); l >= 0) glUniform1f(l, pass.time);
    if (!pass.shadow_pass) {
        set_lighting_uniforms(program, pass);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.shadow_tex);
    }
    // The models are closed surfaces: their back faces are hidden, and a software rasteriser
    // spends much of a frame on them. The engine's view flips the screen's winding once and
    // SceneView's mirror into the left-handed frame flips it back, so fronts stay
    // counter-clockwise. Blended ones are culled too (a fading corpse shows no inside through
    // itself); the shadow pass keeps both sides.
    if (!pass.shadow_pass) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    }
    // Opaque groups go first, so their depths are in place to hide the blended ones behind them.
    for (const auto& [k, group] : opaque) draw_group(*k.first, k.second, group, pass.shadow_pass);
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces do not write depth, so one drawn earlier cannot blot out another behind
        // it.
        glDepthMask(GL_FALSE);
        for (const auto& [k, group] : blended) draw_group(*k.first, k.second, group, false);
        // Must be restored: the mask also governs glClear, and a later depth clear would do
        // nothing with it off.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Culling, the vertex array and the active unit are put back to plain defaults for whatever
    // draws next; the program stays bound.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    return draw_calls_;
}

}  // namespace sk::client
