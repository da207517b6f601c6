#pragma once
// The built-in models ("model:player", "model:hyena" ...): each is a handful of primitive parts
// with recognisable proportions, and a pose function that moves the parts procedurally from an
// animation state (legs swing while walking, wings flap while flying, a lunge for an attack, a
// roll onto the side for a death). Model space: feet at y = 0, facing +Z, in metres.
#include <string_view>
#include <vector>

#include "client/Meshes.h"
#include "platform/core/Math.h"

namespace sk::client {

// What a part does when the model moves.
enum class PartRole { Fixed, Head, Leg, Wing, Tail, Spin };

struct ModelPart {
    Shape shape = Shape::Box;
    Vec3 centre{0.0f};
    Vec3 size{1.0f};
    Vec3 rotation_deg{0.0f};  // Z, then X, then Y, as scene rotations
    Vec3 color{1.0f};
    PartRole role = PartRole::Fixed;
    Vec3 pivot{0.0f};    // what a leg or wing turns about, model space
    float phase = 0.0f;  // legs: 0 or 0.5 of a stride; wings: the side, -1 or +1
};

struct Model {
    std::string_view name;
    std::vector<ModelPart> parts;
    bool flies = false;  // wings flap slowly even on the ground
};

// The model named after "model:", or nullptr for an unknown name.
const Model* builtin_model(std::string_view name);
// Every built-in name (tests, and the window's fallback list).
const std::vector<std::string_view>& builtin_model_names();

// How a model moves this frame; every amount is 0 when it stands still.
struct AnimState {
    float time = 0.0f;    // seconds, for idle motion and flapping
    float stride = 0.0f;  // stride phase, turns (0..1 per step cycle)
    float walk = 0.0f;    // 0 standing .. 1 walking
    float run = 0.0f;     // 0 .. 1 running (adds to walk)
    bool fly = false;
    float attack = -1.0f;  // progress 0..1 of a strike; below 0 none
    float die = -1.0f;     // progress 0..1 of falling over; below 0 alive
};

struct PosedPart {
    Shape shape = Shape::Box;
    glm::mat4 local{1.0f};  // model space, the part's size included
    Vec3 color{1.0f};
};

// Appends the posed parts of `model` to `out`.
void pose_model(const Model& model, const AnimState& anim, std::vector<PosedPart>& out);

}  // namespace sk::client
