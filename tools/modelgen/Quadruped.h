#pragma once
// The four-legged body plan shared by the winged horses, the hunters, the giraffe, the antelope,
// the crocodile and the dragon: the skeleton built from a few landmarks, and every clip keyed
// in code from gait numbers (stride angle, period, duty factor, leg phases), so walk and run
// cover ground at the speed written in the model's extras and the feet do not slide.
#include <glm/glm.hpp>

#include "tools/modelgen/Model.h"
#include "tools/modelgen/Rig.h"
#include "tools/modelgen/Wing.h"

namespace modelgen {

enum Leg { FrontLeft, FrontRight, HindLeft, HindRight };

struct QuadLandmarks {
    float body_y = 1.1f;    // the trunk's centre height
    float hind_z = -0.45f;  // hip socket and shoulder along the body
    float chest_z = 0.5f;
    glm::vec3 hip{0.2f, 1.05f, -0.5f};      // left hip socket (mirrored for the right)
    glm::vec3 shoulder{0.2f, 1.0f, 0.55f};  // left shoulder
    float knee = 0.5f;                      // front knee height as a fraction of the shoulder's
    float hock = 0.45f;                     // hind hock height, fraction of the hip's
    float hock_back = 0.12f;                // how far behind the hip the hock sits
    float fetlock = 0.12f;                  // foot joint height, fraction
    bool sprawl = false;                    // legs out to the sides (crocodile)
    glm::vec3 neck_base{0, 1.35f, 0.75f};
    glm::vec3 neck_mid{0, 1.7f, 0.95f};
    glm::vec3 head{0, 1.95f, 1.1f};
    glm::vec3 muzzle{0, 1.8f, 1.5f};  // the mouth's tip, for reaching the ground
    bool jaw = false;
    glm::vec3 jaw_at{0, 1.8f, 1.2f};
    glm::vec3 tail_base{0, 1.25f, -0.8f};
    glm::vec3 tail_tip{0, 0.6f, -1.2f};
    bool wings = false;
    WingShape wing;            // the left wing; the right mirrors it
    float half_width = 0.35f;  // the trunk's half width, for lying on the side
};

struct QuadRig {
    int root = -1, body = -1, hind = -1, chest = -1, neck = -1, neck2 = -1, head = -1, jaw = -1;
    int tail[3] = {-1, -1, -1};
    int leg[4][3] = {};  // upper, lower, foot
    int wing[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    QuadLandmarks marks;
};

enum class Attack { Lunge, Bite, Kick, Snap };

struct QuadGait {
    float walk_period = 1.1f, walk_swing = 22.0f, walk_duty = 0.62f;
    float run_period = 0.55f, run_swing = 32.0f, run_duty = 0.4f;
    float knee_flex = 55.0f;
    bool gallop = true;       // run: gallop (else a trot)
    float spine_flex = 4.0f;  // degrees the back bends in the run
    float tail_sway = 10.0f;
    Attack attack = Attack::Lunge;
    bool fire = false;          // has fireattack
    float wing_droop = 108.0f;  // folded wings: degrees the chord turns down from lying flat
};

QuadRig build_quad_skeleton(Rig& rig, const QuadLandmarks& m);
// The landmarks' wing on side 0 (left, as given) or 1 (mirrored to the right).
WingShape quad_wing(const QuadLandmarks& m, int side);
// Adds both wing meshes, skinned to the rig's wing joints.
void add_quad_wings(Model& model, const QuadRig& q);
// Adds the clips (flying ones when the rig has wings) and the speed extras.
void add_quad_clips(Model& model, Rig& rig, const QuadRig& q, const QuadGait& g);

}  // namespace modelgen
