#include "client/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace sk::client {

namespace {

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

const char* kFragment = R"(#version 330 core
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
in vec4 v_light;
uniform sampler2DShadow u_shadow;
uniform vec3 u_sun;
uniform vec3 u_eye;
uniform vec3 u_fog;
out vec4 o_color;
float lit(vec3 n) {
    vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, u_sun), 0.0));
    // One linear-filtered compare: the sampler blends four texels, soft enough at this size.
    return texture(u_shadow, vec3(p.xy, p.z - bias));
}
void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = u_eye - v_world;
    // Thin shapes (planes, wings) are seen from both sides.
    if (dot(n, to_eye) < 0.0) n = -n;
    float sun = max(dot(n, u_sun), 0.0) * lit(n);
    vec3 sky = vec3(0.62, 0.72, 0.86), ground = vec3(0.34, 0.3, 0.25);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5) * 0.6;
    vec3 c = v_color.rgb * (ambient + vec3(1.0, 0.95, 0.85) * sun * 0.8);
    float d = length(to_eye);
    float fog = 1.0 - exp(-max(d - 40.0, 0.0) * 0.004);
    o_color = vec4(mix(c, u_fog, clamp(fog, 0.0, 1.0)), v_color.a);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 i_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * i_model * vec4(a_pos, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

GLuint compile(GLenum type, const char* src, std::string& error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Shape, coarse flag and (capsules) the quantised cap share, in one sortable number.
int shape_key(Shape s, float cap, bool coarse) {
    return static_cast<int>(s) * 1000 + (coarse ? 100 : 0) +
           (s == Shape::Capsule ? static_cast<int>(std::lround(cap * 20.0f)) : 0);
}

float item_radius(const glm::mat4& m) {
    // A unit shape's half diagonal, scaled by the longest axis.
    const float l =
        std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    return 0.8661f * l;
}

// Toward the sun: high in the south-west, so shadows fall forward and to the side.
const Vec3 kSun = glm::normalize(Vec3(0.45f, 0.85f, -0.35f));
const Vec3 kSky{0.62f, 0.76f, 0.92f};

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& [k, m] : shapes_) release(m);
    for (auto& [k, e] : statics_) release(e.mesh);
    if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (program_) glDeleteProgram(program_);
    if (shadow_program_) glDeleteProgram(shadow_program_);
}

bool SceneRenderer::init(std::string& error) {
    program_ = link(kVertex, kFragment, error);
    if (!program_) return false;
    shadow_program_ = link(kShadowVertex, kShadowFragment, error);
    if (!shadow_program_) return false;
    if (!models_.init(error)) return false;
    u_view_proj_ = glGetUniformLocation(program_, "u_view_proj");
    u_light_ = glGetUniformLocation(program_, "u_light");
    u_sun_ = glGetUniformLocation(program_, "u_sun");
    u_eye_ = glGetUniformLocation(program_, "u_eye");
    u_fog_ = glGetUniformLocation(program_, "u_fog");
    u_shadow_ = glGetUniformLocation(program_, "u_shadow");
    u_shadow_view_proj_ = glGetUniformLocation(shadow_program_, "u_view_proj");
    glGenBuffers(1, &instance_vbo_);

    glGenTextures(1, &shadow_tex_);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is not complete";
        return false;
    }
    return true;
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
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
    m = GpuMesh{};
}

SceneRenderer::Frustum::Frustum(const glm::mat4& m) {
    // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    const glm::mat4 t = glm::transpose(m);
    const Vec4 r0 = t[0], r1 = t[1], r2 = t[2], r3 = t[3];
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(p[i]));
        planes[i] = len > 0.0f ? p[i] / len : p[i];
    }
}

bool SceneRenderer::Frustum::sees(Vec3 c, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

SceneRenderer::GpuMesh& SceneRenderer::shape_mesh(Shape s, float cap, bool coarse) {
    const int key = shape_key(s, cap, coarse);
    auto it = shapes_.find(key);
    if (it == shapes_.end()) it = shapes_.emplace(key, upload(make_shape(s, coarse, cap))).first;
    return it->second;
}

SceneRenderer::StaticEntry* SceneRenderer::static_mesh(const StaticMeshDraw& m) {
    StaticEntry& e = statics_[m.collider];
    if (e.mesh.vao == 0 || e.key != m.key) {
        release(e.mesh);
        const MeshData data = collider_mesh(*m.collider);
        Vec3 lo(0.0f), hi(0.0f);
        if (!data.vertices.empty()) lo = hi = data.vertices[0].position;
        for (const MeshVertex& v : data.vertices)
            lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
        e.centre = (lo + hi) * 0.5f;
        e.radius = glm::length(hi - lo) * 0.5f;
        e.mesh = upload(data);
        e.key = m.key;
    }
    e.used = frame_;
    return e.mesh.count > 0 ? &e : nullptr;
}

void SceneRenderer::draw_instances(const GpuMesh& mesh, const std::vector<Instance>& inst) {
    if (inst.empty() || mesh.count == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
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
        StaticEntry* e = static_mesh(m);
        if (!e || !frustum.sees(e->centre, e->radius)) continue;
        one[0] = {glm::mat4(1.0f), m.color};
        draw_instances(e->mesh, one);
    }
}

void SceneRenderer::draw(const SceneFrame& frame, int width, int height) {
    ++frame_;
    draw_calls_ = 0;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // Mesh uploads bind their own buffers: keep them apart from whatever the HUD left bound.
    glBindVertexArray(0);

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

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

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
    PassLighting pass;
    pass.view_proj = pass.light_view_proj = light;
    pass.time = frame.time;
    pass.shadow_pass = true;
    draw_calls_ += models_.draw(frame.models, pass);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The caller's target: the window, or the screenshot framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(kSky.x, kSky.y, kSky.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const glm::mat4 view_proj = frame.camera.projection(aspect) * frame.camera.view();
    glUseProgram(program_);
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniformMatrix4fv(u_light_, 1, GL_FALSE, glm::value_ptr(light));
    glUniform3fv(u_sun_, 1, glm::value_ptr(kSun));
    glUniform3fv(u_eye_, 1, glm::value_ptr(frame.camera.position));
    glUniform3fv(u_fog_, 1, glm::value_ptr(kSky));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glUniform1i(u_shadow_, 0);
    const Frustum view_frustum(view_proj);
    draw_batches(frame.opaque, frame.meshes, view_frustum, frame.camera.position);
    pass.view_proj = view_proj;
    pass.eye = frame.camera.position;
    pass.sun_dir = kSun;
    pass.sun_color = Vec3(1.0f, 0.95f, 0.85f);
    pass.fog_color = kSky;
    pass.shadow_tex = shadow_tex_;
    pass.shadow_pass = false;
    draw_calls_ += models_.draw(frame.models, pass);
    glUseProgram(program_);

    if (!frame.translucent.empty() || !frame.translucent_meshes.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_batches(frame.translucent, frame.translucent_meshes, view_frustum,
                     frame.camera.position);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);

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
