#pragma once
// Draws a SceneFrame with OpenGL 3.3: the sun's shadow map, then the world in linear light into
// an off-screen high-dynamic-range target (shapes, terrain, grass, sky, water, effects, all lit
// and fogged by ShaderLib's chunk), then tone mapping into the caller's framebuffer. Primitives
// are drawn instanced (one call per shape per pass), so a scene of a few hundred animals costs
// a few dozen draw calls even on a software rasteriser. How much of it is done is the quality
// preset's choice.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/Effects.h"
#include "client/Gl.h"
#include "client/Grass.h"
#include "client/ModelRenderer.h"
#include "client/PostProcess.h"
#include "client/Quality.h"
#include "client/SceneView.h"
#include "client/ShaderLib.h"
#include "client/Sky.h"
#include "client/Terrain.h"
#include "client/Water.h"

namespace sk::client {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False with the reason in `error`.
    bool init(std::string& error, const QualitySettings& quality = quality_settings(Quality::High));
    // Takes effect from the next frame.
    void set_quality(const QualitySettings& q);
    const QualitySettings& quality() const { return quality_; }
    // The effects drawn with the scene; the window gathers them from the World each frame.
    Effects& effects() { return effects_; }
    // The terrain's height under a point, or -1000 off it.
    float ground_height(float x, float z) const { return terrain_.height_at(x, z); }
    float water_line() const { return terrain_.water_line(); }
    // Draws into the bound framebuffer of `width` x `height` pixels.
    void draw(const SceneFrame& frame, int width, int height);
    // Draw calls of the last frame, both passes (for the frame-rate report).
    int draw_calls() const { return draw_calls_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct Instance {
        glm::mat4 model;
        Vec4 color;
    };
    GpuMesh upload(const MeshData& m);
    void release(GpuMesh& m);
    // The six planes of a view volume, to leave out what it cannot see.
    struct Frustum {
        Vec4 planes[6];
        explicit Frustum(const glm::mat4& view_proj);
        bool sees(Vec3 centre, float radius) const;
    };
    GpuMesh& shape_mesh(Shape s, float cap, bool coarse);
    void draw_batches(const std::vector<DrawItem>& items, const std::vector<StaticMeshDraw>& meshes,
                      const Frustum& frustum, Vec3 eye);
    void make_shadow_map();
    void draw_instances(const GpuMesh& mesh, const std::vector<Instance>& inst);
    struct StaticEntry;
    StaticEntry* static_mesh(const StaticMeshDraw& m);

    GLuint program_ = 0, shadow_program_ = 0;
    GLint u_shadow_view_proj_ = -1;
    GLuint instance_vbo_ = 0;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    int shadow_size_ = 0;
    GLuint noise_ = 0;
    QualitySettings quality_;
    Terrain terrain_;
    Water water_;
    Sky sky_;
    Grass grass_;
    Effects effects_;
    PostProcess post_;
    std::vector<Water::Surface> water_surfaces_;
    std::vector<DrawItem> translucent_rest_;
    std::map<int, GpuMesh> shapes_;
    struct StaticEntry {
        std::uint64_t key = 0;
        GpuMesh mesh;
        Vec3 centre{0.0f};
        float radius = 0.0f;
        std::uint64_t used = 0;
    };
    std::unordered_map<const void*, StaticEntry> statics_;
    std::uint64_t frame_ = 0;
    int draw_calls_ = 0;
    ModelRenderer models_;
    // Batches gathered per frame, kept to reuse their storage.
    std::map<int, std::vector<Instance>> batches_;
};

}  // namespace sk::client
