#pragma once
// What the 3D view shows this frame, gathered from the World without touching OpenGL: the
// camera, the glTF models posed by what each object does (ModelAnimator), one item per
// primitive to draw (renderers, the built-in models that stand in for a model file that is not
// there, collider shapes of objects that have no renderer), the static triangle meshes of
// terrain and mesh colliders, and the floating damage numbers. The World is only read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/Meshes.h"
#include "client/ModelAnimator.h"
#include "client/Models.h"
#include "platform/core/Math.h"
#include "platform/model/ModelLibrary.h"

namespace sk {
class World;
class GameObject;
class Collider;
class Renderer;
}  // namespace sk

namespace sk::client {

struct CameraView {
    Vec3 position{0.0f, 5.0f, -10.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_deg = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 2000.0f;
    // The main camera of the scene, or the fallback behind the player.
    bool from_scene = false;

    // Eye space looks down -z as OpenGL expects; the engine's +Z forward maps onto it.
    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
    // Where a world point appears on a screen of `screen` pixels, top-left origin (the HUD's
    // frame); false when it is behind the camera.
    bool to_screen(Vec3 world, Vec2 screen, Vec2& out) const;
};

struct DrawItem {
    Shape shape = Shape::Box;
    // Capsules only: the caps' share of the height, quantised so that meshes can be shared.
    float capsule_cap = 0.5f;
    glm::mat4 model{1.0f};
    Vec4 color{1.0f};
    bool water = false;  // a water volume: the renderer draws its top as a water surface
};

// A collider drawn from its own triangles (terrain, mesh colliders), built once per shape.
struct StaticMeshDraw {
    const Collider* collider = nullptr;
    std::uint64_t key = 0;  // object, generation and shape version: a new key means rebuild
    Vec4 color{1.0f};       // multiplies the vertex colours
    bool terrain = false;
};

// One glTF model instance, posed.
struct ModelDraw {
    const GltfModel* model = nullptr;
    glm::mat4 world{1.0f};  // model space to world
    Vec4 tint{1.0f};        // multiplies the vertex colours; alpha below 1 is drawn blended
    std::vector<glm::mat4> palette;  // one per slot of the model; empty for the rest pose
};

struct FloatingText {
    Vec3 position{0.0f};
    std::string text;
    Vec4 color{1.0f};
    float size = 0.6f;       // metres, or pixels when above 5
    float age = 0.0f;        // 0 when shown .. 1 at its end
    std::uint32_t seed = 0;  // the same for a text all its life, different between texts
};

struct SceneFrame {
    CameraView camera;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> translucent;  // water, drawn last with blending
    std::vector<StaticMeshDraw> meshes;
    std::vector<StaticMeshDraw> translucent_meshes;
    std::vector<FloatingText> texts;
    std::vector<ModelDraw> models;
    // Models to make ready for drawing ahead of their first appearance (all of them, on the
    // window's first frame), so a level never stalls when a creature first comes into view.
    std::vector<const GltfModel*> upcoming;
    float time = 0.0f;  // game seconds (wrapped), for wind
    // Centre of attention (the player, else the camera's look point): the shadow map follows it.
    Vec3 focus{0.0f};
};

// Objects with this tag (the shop's characters) are drawn turning slowly about their up axis,
// from kTurntableStartDeg when they come into view.
inline constexpr std::string_view kTurntableTag = "turntable";
inline constexpr float kTurntableStartDeg = -30.0f;
inline constexpr float kTurntableDegPerSecond = 15.0f;

// Colours of shapes drawn without a renderer, by the object's tag.
Vec4 collider_color(std::string_view tag);
// Whether objects of this tag are water surfaces (blue, translucent).
bool is_water_tag(std::string_view tag);
// The built-in model drawn for a tagged object that has no renderer of its own (the player,
// the partner, enemies, coins), or "" for none.
std::string_view fallback_model(std::string_view tag);
// The animation a clip's name suggests: "walk", "run", "attack", "die", "fly" or "" (idle).
std::string_view clip_motion(std::string_view clip_name);

// Builds the triangles of a terrain or mesh collider, coloured for drawing.
MeshData collider_mesh(const Collider& c);

// How long a corpse lies before the game removes it (DamageManager destroys it 3 s after the
// swap), and the last part of that in which the window fades it out.
inline constexpr double kCorpseSeconds = 3.0;
inline constexpr double kCorpseFadeSeconds = 0.8;
// The alpha of a corpse `age` seconds after it appeared.
float corpse_alpha(double age);

class SceneView {
public:
    // Models come from assets/models, or from `model_folder` (tests).
    SceneView() = default;
    explicit SceneView(std::filesystem::path model_folder) : models_(std::move(model_folder)) {}

    // Gathers the frame; `dt` is the frame's real time (the fallback camera eases with it).
    void collect(World& world, float dt, SceneFrame& out);
    ModelLibrary& models() { return models_; }
    // The clip a drawn object's model plays now ("" if it has no glTF model).
    std::string_view clip_of(const GameObject& obj) const;

private:
    struct Track {
        std::uint32_t generation = 0;
        Vec3 last{0.0f};
        float stride = 0.0f;
        float speed = 0.0f;
        float vertical = 0.0f;
        double attack_since = -1.0;
        double die_since = -1.0;
        std::uint64_t seen = 0;
        double first_seen = 0.0, last_time = 0.0;
        float game_dt = 0.0f;  // game time since the last frame, for clips
        float health = -1.0f;
        double hurt_until = -1.0;
        ModelAnimator animator;
    };
    Track& track(GameObject& obj, double now, float dt);
    AnimState animate(GameObject& obj, const Model& model, std::string_view fixed_clip, double now,
                      float dt);
    void add_model(GameObject& obj, const Model& model, const glm::mat4& base,
                   std::string_view fixed_clip, double now, float dt, SceneFrame& out);
    MotionInput motion(GameObject& obj, const GltfModel& model, Track& t, double now);
    void add_gltf(GameObject& obj, const GltfModel& model, const glm::mat4& base, Vec4 tint,
                  const Renderer* r, double now, float dt, SceneFrame& out);
    CameraView fallback_camera(World& world, float dt);

    ModelLibrary models_;
    std::unordered_map<const GameObject*, Track> tracks_;
    std::vector<PosedPart> posed_;
    std::uint64_t frame_ = 0;
    bool have_fallback_ = false;
    bool models_loaded_ = false;
    Vec3 fallback_pos_{0.0f};
    Vec3 fallback_look_{0.0f};
};

}  // namespace sk::client
