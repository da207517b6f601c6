#include "client/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "client/GlProgram.h"

namespace sk::client {

namespace {

// The attribute locations are a contract with upload(): 0 to 2 come from the mesh, 3 to 6 hold the
// four matrix columns, and 7 is the instance colour. Dividing the normal by the squared column
// lengths undoes the scale twice, and multiplying by the matrix puts it back once. With an x scale
// of 2, an x normal becomes 1 / 4 * 2 = 0.5; the fragment shader normalises it.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
uniform mat4 u_view_proj;
uniform mat4 u_light;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
out vec4 v_light;
void main() {
    vec4 w = i_model * vec4(a_pos, 1.0);
    v_world = w.xyz;
    // Inverse transpose of a rotation-and-scale matrix, without an inverse per vertex.
    mat3 m = mat3(i_model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    v_normal = m * (a_normal / max(s2, vec3(1e-8)));
    v_color = vec4(a_color, 1.0) * i_color;
    v_light = u_light * w;
    gl_Position = u_view_proj * w;
}
)";

const char* kFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
in vec4 v_light;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = u_eye - v_world;
    // Thin shapes (planes, wings) are seen from both sides.
    if (dot(n, to_eye) < 0.0) n = -n;
    vec3 c = sk_shade(v_color.rgb, n, v_world, v_light);
    // A soft rim of sky light, so silhouettes stand off the ground behind them.
    float rim = 1.0 - max(dot(n, normalize(to_eye)), 0.0);
    rim = rim * rim * rim;
    c += sk_linear(v_color.rgb) * u_zenith * rim * 0.35;
    o_color = sk_output(sk_fog(c, v_world), v_color.a);
}
)";

// Uses the same locations 0 and 3 as the main shader, so one vertex array per mesh serves both
// passes.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 i_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * i_model * vec4(a_pos, 1.0); }
)";

// Only depth is wanted, and the rasteriser writes that without any output from here.
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Shape, coarse flag and (capsules) the quantised cap share, in one sortable number.
int shape_key(Shape s, float cap, bool coarse) {
    // draw_batches takes this number apart again with / 1000, % 100 and % 1000, so both places
    // must change together. A capsule cap of 0.25 is stored as 5, which makes steps of 0.05. The
    // rounded cap must stay between 0 and 99 or it would spill into the coarse flag.
    return static_cast<int>(s) * 1000 + (coarse ? 100 : 0) +
           (s == Shape::Capsule ? static_cast<int>(std::lround(cap * 20.0f)) : 0);
}

float item_radius(const glm::mat4& m) {
    // A unit shape's half diagonal, scaled by the longest axis.
    const float l =
        std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    // Slightly more than half the square root of 3, the half diagonal of a unit cube. Using the
    // longest axis for all three can only make the sphere too large, so culling errs toward
    // drawing.
    return 0.8661f * l;
}

// Toward the sun: high in the south-west, so shadows fall forward and to the side.
const Vec3 kSun = glm::normalize(Vec3(0.45f, 0.62f, -0.35f));
// Linear light: the sun, the sky overhead and the haze at the horizon (the fog's colour).
const Vec3 kSunColor{2.3f, 2.1f, 1.8f};
const Vec3 kZenith{0.08f, 0.22f, 0.64f};
const Vec3 kHorizon{0.42f, 0.56f, 0.76f};
constexpr float kExposure = 0.85f;

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& [k, m] : shapes_) release(m);
    for (auto& [k, e] : statics_) release(e.mesh);
    if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (noise_) glDeleteTextures(1, &noise_);
    if (program_) glDeleteProgram(program_);
    if (shadow_program_) glDeleteProgram(shadow_program_);
}

bool SceneRenderer::init(std::string& error, const QualitySettings& quality) {
    quality_ = quality;
    program_ = link_program("shapes", kVertex, make_fragment_source(kFragment), error);
    if (!program_) return false;
    shadow_program_ = link_program("shadow", kShadowVertex, kShadowFragment, error);
    if (!shadow_program_) return false;
    if (!models_.init(error)) return false;
    if (!terrain_.init(error) || !water_.init(error) || !sky_.init(error) || !grass_.init(error) ||
        !effects_.init(error) || !post_.init(error))
        return false;
    u_shadow_view_proj_ = glGetUniformLocation(shadow_program_, "u_view_proj");
    glGenBuffers(1, &instance_vbo_);
    noise_ = make_noise_texture(256);
    glGenFramebuffers(1, &shadow_fbo_);
    make_shadow_map();
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is not complete";
        return false;
    }
    return true;
}

void SceneRenderer::set_quality(const QualitySettings& q) { quality_ = q; }

void SceneRenderer::make_shadow_map() {
    if (shadow_size_ == quality_.shadow_size && shadow_tex_) return;
    shadow_size_ = quality_.shadow_size;
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    glGenTextures(1, &shadow_tex_);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    // Unsigned ints: the one type OpenGL ES (and so WebGL 2) takes for a 24-bit depth texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    // glDrawBuffers, not glDrawBuffer: OpenGL ES has only the former.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& m) {
    GpuMesh g;
    upload_mesh(m, g.vao, g.vbo, g.ibo);
    // Per-instance model matrix (four columns) and colour from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const auto istride = static_cast<GLsizei>(sizeof(Instance));
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, istride,
            reinterpret_cast<void*>(offsetof(Instance, model) + sizeof(Vec4) * c));
        glVertexAttribDivisor(3 + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
}

void SceneRenderer::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Zeroing the handles makes a second release harmless and marks the entry as empty for
    // static_mesh.
    m = GpuMesh{};
}

SceneRenderer::Frustum::Frustum(const glm::mat4& m) {
    // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    const glm::mat4 t = glm::transpose(m);
    // GLM stores columns, so the transpose makes t[i] the matrix row i.
    const Vec4 r0 = t[0], r1 = t[1], r2 = t[2], r3 = t[3];
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(p[i]));
        // Unit normals make the plane test a true distance, which can be compared with a radius.
        planes[i] = len > 0.0f ? p[i] / len : p[i];
    }
}

bool SceneRenderer::Frustum::sees(Vec3 c, float r) const {
    // Rejects a sphere only when it lies wholly behind one plane. One outside near a corner may
    // still pass, which costs a draw but loses nothing visible.
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

SceneRenderer::GpuMesh& SceneRenderer::shape_mesh(Shape s, float cap, bool coarse) {
    const int key = shape_key(s, cap, coarse);
    auto it = shapes_.find(key);
    // The cap arriving from draw_batches is already rounded, so the mesh matches its key whichever
    // capsule asked first.
    if (it == shapes_.end()) it = shapes_.emplace(key, upload(make_shape(s, coarse, cap))).first;
    return it->second;
}

SceneRenderer::StaticEntry* SceneRenderer::static_mesh(const StaticMeshDraw& m) {
    // Entries are found by the collider's address, and a new one starts with vao 0. A changed key
    // means the geometry changed, so the old buffers are released before the new mesh is uploaded.
    StaticEntry& e = statics_[m.collider];
    if (e.mesh.vao == 0 || e.key != m.key) {
        release(e.mesh);
        const MeshData data = collider_mesh(*m.collider);
        Vec3 lo(0.0f), hi(0.0f);
        // Starting from a real vertex keeps the origin out of the box, which would inflate the
        // sphere of a mesh far away.
        if (!data.vertices.empty()) lo = hi = data.vertices[0].position;
        for (const MeshVertex& v : data.vertices)
            lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
        e.centre = (lo + hi) * 0.5f;
        e.radius = glm::length(hi - lo) * 0.5f;
        e.mesh = upload(data);
        e.key = m.key;
    }
    // Stamped before any culling, so a mesh that is merely out of view is not dropped and rebuilt.
    e.used = frame_;
    return e.mesh.count > 0 ? &e : nullptr;
}

void SceneRenderer::draw_instances(const GpuMesh& mesh, const std::vector<Instance>& inst) {
    if (inst.empty() || mesh.count == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // Replaces the contents of the same buffer object, so the vertex arrays pointing at it stay
    // valid and the previous batch's data need not be waited for.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)),
                 inst.data(), GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(inst.size()));
    ++draw_calls_;
}

void SceneRenderer::draw_batches(const std::vector<DrawItem>& items,
                                 const std::vector<StaticMeshDraw>& meshes, const Frustum& frustum,
                                 Vec3 eye) {
    for (auto& [k, v] : batches_) v.clear();
    for (const DrawItem& d : items) {
        const Vec3 centre{d.model[3]};
        const float r = item_radius(d.model);
        if (!frustum.sees(centre, r)) continue;
        // Far enough to be a few pixels across: the shape with fewer segments.
        const bool coarse = glm::length(centre - eye) > 30.0f * r;
        batches_[shape_key(d.shape, d.capsule_cap, coarse)].push_back({d.model, d.color});
    }
    for (auto& [k, v] : batches_) {
        if (v.empty()) continue;
        const auto shape = static_cast<Shape>(k / 1000);
        draw_instances(shape_mesh(shape, static_cast<float>(k % 100) / 20.0f, (k % 1000) >= 100),
                       v);
    }
    std::vector<Instance> one(1);
    for (const StaticMeshDraw& m : meshes) {
        if (m.terrain && terrain_.ready()) continue;  // drawn by Terrain
        StaticEntry* e = static_mesh(m);
        if (!e || !frustum.sees(e->centre, e->radius)) continue;
        one[0] = {glm::mat4(1.0f), m.color};
        draw_instances(e->mesh, one);
    }
}

void SceneRenderer::draw(const SceneFrame& frame, int width, int height) {
    for (const GltfModel* m : frame.upcoming) models_.prepare(*m);
    ++frame_;
    draw_calls_ = 0;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // Mesh uploads bind their own buffers: keep them apart from whatever the HUD left bound.
    glBindVertexArray(0);
    make_shadow_map();

    // Water surfaces apart from the rest of the see-through things; the lowest one is the
    // water line the shore's sand is measured from.
    water_surfaces_.clear();
    translucent_rest_.clear();
    float water_level = 1e9f;
    for (const DrawItem& d : frame.translucent) {
        if (d.water) {
            water_surfaces_.push_back({d.model, d.color});
            water_level = std::min(water_level, (d.model * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f)).y);
        } else {
            translucent_rest_.push_back(d);
        }
    }
    if (water_level > 1e8f) water_level = -1000.0f;
    const StaticMeshDraw* ground = nullptr;
    for (const StaticMeshDraw& m : frame.meshes)
        if (m.terrain && !ground) ground = &m;
    if (ground)
        terrain_.update(*ground->collider, ground->key, water_level);
    else if (terrain_.ready())
        terrain_.forget();

    // The sun's view: an orthographic box around the focus, snapped to whole texels so the
    // shadow edges do not crawl as the player moves.
    const float half = 45.0f;
    const float texel = 2.0f * half / static_cast<float>(shadow_size_);
    Vec3 focus = frame.focus;
    const glm::mat4 light_view0 = glm::lookAt(kSun * 150.0f, Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f));
    glm::vec4 fl = light_view0 * glm::vec4(focus, 1.0f);
    fl.x = std::floor(fl.x / texel) * texel;
    fl.y = std::floor(fl.y / texel) * texel;
    const glm::mat4 light_view =
        glm::translate(glm::mat4(1.0f), Vec3(-fl.x, -fl.y, 0.0f)) * light_view0;
    const glm::mat4 light_proj =
        glm::ortho(-half, half, -half, half, fl.z * -1.0f - 200.0f, -fl.z + 200.0f);
    const glm::mat4 light = light_proj * light_view;

    // What every pass shares; the shadow pass draws depth only, from the sun.
    PassLighting lit;
    lit.light_view_proj = light;
    lit.eye = frame.camera.position;
    lit.sun_dir = kSun;
    lit.sun_color = kSunColor;
    lit.fog_color = kHorizon;
    lit.sky_zenith = kZenith;
    lit.fog_distance = quality_.draw_distance;
    lit.time = static_cast<float>(std::fmod(static_cast<double>(frame_) / 60.0, 3600.0));
    lit.shadow_tex = shadow_tex_;
    lit.shadow_size = shadow_size_;
    lit.shadow_taps = quality_.shadow_taps;
    PassLighting shadow_pass = lit;
    shadow_pass.view_proj = light;
    shadow_pass.shadow_pass = true;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);

    // ---- Shadow pass.
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, shadow_size_, shadow_size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(u_shadow_view_proj_, 1, GL_FALSE, glm::value_ptr(light));
    // Shapes cast shadows; the ground only receives them (a whole-map terrain in the depth
    // pass would cost a software rasteriser more than everything else together).
    draw_batches(frame.opaque, {}, Frustum(light), frame.camera.position);
    // Shadow pass: the models cast here too.
    // Detail by screen size from the player's camera; shadows blur small parts away, so they
    // take the coarser levels sooner.
    ModelLodView lod;
    lod.eye = frame.camera.position;
    lod.focal = 1.0f / std::tan(glm::radians(frame.camera.fov_deg) * 0.5f);
    lod.bias = quality_.model_detail * 0.5f;
    draw_calls_ += models_.draw(frame.models, shadow_pass, lod);
    lod.bias = quality_.model_detail;
    glDisable(GL_POLYGON_OFFSET_FILL);

    // ---- Main pass, into the off-screen target (or straight into the caller's if this
    // OpenGL cannot make one).
    CameraView camera = frame.camera;
    camera.far_clip = std::min(camera.far_clip, quality_.draw_distance);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const glm::mat4 view = camera.view();
    const glm::mat4 view_proj = camera.projection(aspect) * view;
    lit.view_proj = view_proj;
    // High quality draws into the high-dynamic-range target; a view drawn smaller than the
    // window goes into an 8-bit one, stretched over the window at the end; else straight in.
    const int scaled_w =
        std::max(1, static_cast<int>(static_cast<float>(width) * quality_.render_scale));
    const int scaled_h =
        std::max(1, static_cast<int>(static_cast<float>(height) * quality_.render_scale));
    const bool offscreen = quality_.hdr_target && post_.begin(width, height, quality_.msaa);
    const bool scaled = !offscreen && !quality_.hdr_target && scaled_w < width &&
                        post_.begin(scaled_w, scaled_h, 0, true);
    lit.tone_map = !offscreen;
    lit.exposure = kExposure;
    if (!offscreen && !scaled) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glUseProgram(program_);
    set_lighting_uniforms(program_, lit);
    const Frustum view_frustum(view_proj);
    draw_batches(frame.opaque, frame.meshes, view_frustum, frame.camera.position);
    if (terrain_.ready()) {
        terrain_.draw(lit, noise_);
        ++draw_calls_;
    }
    // Main pass, opaque: the models (and the blended ones, fading corpses, after them).
    draw_calls_ += models_.draw(frame.models, lit, lod);
    grass_.draw(lit, view_proj, terrain_.field(), noise_, quality_.grass_density,
                quality_.grass_radius);
    draw_calls_ += grass_.draw_calls();
    // The sky last among the opaque: only the pixels nothing covered pay for it.
    sky_.draw(lit, glm::inverse(view_proj), noise_, quality_.cloud_octaves);
    ++draw_calls_;

    // ---- Translucent: water, then other see-through shapes, then the effects.
    water_.draw(lit, water_surfaces_, terrain_.field(), noise_);
    if (!water_surfaces_.empty()) ++draw_calls_;
    if (!translucent_rest_.empty() || !frame.translucent_meshes.empty()) {
        glUseProgram(program_);
        set_lighting_uniforms(program_, lit);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_batches(translucent_rest_, frame.translucent_meshes, view_frustum,
                     frame.camera.position);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Translucent: blended models draw here (model_renderer.draw(frame.models, lit) again).
    effects_.draw(lit, view, noise_);
    ++draw_calls_;
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);

    if (offscreen)
        post_.finish(static_cast<GLuint>(target), width, height, quality_.fxaa, kExposure);
    else if (scaled)
        post_.blit(static_cast<GLuint>(target), width, height);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);

    // Meshes of colliders that are gone.
    for (auto it = statics_.begin(); it != statics_.end();) {
        if (it->second.used + 1 < frame_) {
            release(it->second.mesh);
            it = statics_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sk::client
