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
#include "platform/model/ModelLod.h"

namespace sk::client {

// Where the level of detail is judged from: the main camera in both passes (a shadow's detail
// follows what it falls next to), its focal length (1 / tan of half the vertical field of view)
// and a bias (above 1 keeps the full meshes further out).
struct ModelLodView {
    Vec3 eye{0.0f};
    float focal = 1.732f;
    float bias = 1.0f;
};

class ModelRenderer {
public:
    ModelRenderer() = default;
    ~ModelRenderer();
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False with the reason in `error`.
    bool init(std::string& error);
    // Uploads a model (and makes its coarser levels) now rather than at its first draw.
    void prepare(const GltfModel& model) { gpu(model); }
    // The opaque draws, then (not in a shadow pass) the blended ones, back faces culled. Leaves
    // blending, face culling and depth writes as it found them (off, off, on); binds texture
    // units 1 and 2, and unit 0 stays the shadow map. In a shadow pass `pass.view_proj` is the
    // sun's matrix. Returns the draw calls it made.
    int draw(const std::vector<ModelDraw>& draws, const PassLighting& pass,
             const ModelLodView& lod);

private:
    struct GpuModel {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::vector<GLuint> textures;             // per image of the model
        std::vector<glm::mat4> rest;              // the rest pose's palette
        std::vector<GltfRange> lods[kLodLevels];  // per level, into the one index buffer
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
    void draw_group(const GltfModel& m, int level, const std::vector<const ModelDraw*>& group,
                    bool shadow);

    GLuint program_ = 0, depth_program_ = 0;
    GLuint instance_vbo_ = 0, palette_tex_ = 0;
    GLuint white_tex_ = 0;
    std::unordered_map<const GltfModel*, GpuModel> models_;
    std::vector<Instance> instances_;
    std::vector<Vec4> palette_rows_;
    int draw_calls_ = 0;
};

}  // namespace sk::client
