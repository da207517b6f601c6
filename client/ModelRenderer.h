#pragma once
// Draws glTF models with OpenGL 3.3: each model is uploaded once, skinned on the GPU from a
// joint palette texture (one row per drawn instance), and every instance of a model goes out in
// one instanced call per texture, so dozens of trees, rocks or hyenas cost a few draw calls. An
// instance carries its tint (a hurt flash, a chosen character's colour) and alpha: those below
// 1 (a fading corpse) are drawn blended after the opaque ones. Models whose extras say `sway`
// bend in the wind in the vertex shader. The shadow pass draws depth only. Lighting, fog and
// output come from the shared chunk in ShaderLib.h so models sit in the scene like the rest.
#include <string>
#include <unordered_map>
#include <vector>

#include "client/Gl.h"
#include "client/SceneView.h"
#include "client/ShaderLib.h"
#include "platform/model/GltfModel.h"

namespace sk::client {

class ModelRenderer {
public:
    ModelRenderer() = default;
    ~ModelRenderer();
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False with the reason in `error`.
    bool init(std::string& error);
    // The opaque draws, then (not in a shadow pass) the blended ones, back faces culled. Leaves
    // blending, face culling and depth writes as it found them (off, off, on); binds texture
    // units 1 and 2, and unit 0 stays the shadow map. In a shadow pass `pass.view_proj` is the
    // sun's matrix. Returns the draw calls it made.
    int draw(const std::vector<ModelDraw>& draws, const PassLighting& pass);

private:
    struct GpuModel {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<GLuint> textures;  // per image of the model
        std::vector<glm::mat4> rest;   // the rest pose's palette
        Vec3 centre{0.0f};
        float radius = 0.0f;
        float sway = 0.0f;
    };
    struct Instance {
        glm::mat4 world;
        Vec4 tint;
        Vec2 extra;  // palette row, sway amount
    };
    GpuModel& gpu(const GltfModel& m);
    void draw_group(const GltfModel& m, const std::vector<const ModelDraw*>& group, bool shadow);

    GLuint program_ = 0, depth_program_ = 0;
    GLuint instance_vbo_ = 0, palette_tex_ = 0;
    GLuint white_tex_ = 0;
    std::unordered_map<const GltfModel*, GpuModel> models_;
    std::vector<Instance> instances_;
    std::vector<Vec4> palette_rows_;
    int draw_calls_ = 0;
};

}  // namespace sk::client
