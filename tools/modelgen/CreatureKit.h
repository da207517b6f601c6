#pragma once
// What the creature builders share: each kind's builder function, and the step that turns a
// sculpt plus wings into the finished skinned model.
#include "tools/modelgen/Model.h"
#include "tools/modelgen/Sculpt.h"

namespace modelgen {

// Polygonises the sculpt into the model (detail scales the triangle targets).
void finish_body(Model& model, const Sculpt& sculpt, const PaintFn& paint, float detail);
// The extras the client reads: walk_speed and run_speed measured from the model's own walk and
// run clips (see ground_speed), and flies.
void set_extras(Model& model, bool flies);

enum class HornKind { None, Straight, Spiral, Twin };
enum class ManeKind { Flowing, Crest, Long };
enum class TailKind { Long, Tufted, Bushy };
enum class CoatKind { Plain, Pinto, Dapple, Socks };

// The winged horse family's choices.
struct HorseLook {
    std::string name;
    float scale = 1.0f;
    float head_scale = 1.0f;
    float leg_scale = 1.0f;
    float body_scale = 1.0f;  // trunk length
    glm::vec3 coat{0.9f}, coat2{0.5f}, mane{0.6f}, hoof{0.2f}, horn{0.9f, 0.7f, 0.2f};
    HornKind horn_kind = HornKind::Straight;
    ManeKind mane_kind = ManeKind::Flowing;
    TailKind tail_kind = TailKind::Long;
    CoatKind coat_kind = CoatKind::Plain;
    bool feathered = true;
    float wing_span = 1.35f, wing_chord = 0.6f;
    glm::vec3 wing{0.9f}, wing_tip{0.8f};
    bool crown = false;
    bool blaze = false;    // a white stripe down the face
    int triangles = 7600;  // target for the body pieces
};

Model make_horse(const HorseLook& look, float detail);
Model make_hyena(float detail);
Model make_cheetah(float detail);
Model make_giraffe(float detail);
Model make_antelope(float detail);
Model make_crocodile(float detail);
Model make_dragon(float detail);
Model make_eagle(float detail);
Model make_armoured_man(float detail);

}  // namespace modelgen
