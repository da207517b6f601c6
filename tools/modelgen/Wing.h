#pragma once
// Wings as explicit thin surfaces (a distance field would need cells finer than a feather):
// a feathered wing of overlapping blades over a tapered arm, or a bat-like membrane stretched
// between finger bones. Built spread, along +X for the left side (side 1) or -X (side -1) from
// `root`, and skinned to three joints along the span (shoulder, elbow, wrist): each feather
// follows the joint at its root, so folding never bends a feather.
#include <glm/glm.hpp>

#include "tools/modelgen/Model.h"
#include "tools/modelgen/Rig.h"

namespace modelgen {

struct WingShape {
    float side = 1.0f;
    glm::vec3 root{0.0f};
    float span = 1.4f;
    float chord = 0.6f;
    glm::vec3 color{1.0f};      // coverts / membrane
    glm::vec3 tip_color{1.0f};  // flight feathers' tips / finger bones
    bool feathered = true;
    int joints[3] = {0, 0, 0};  // shoulder, elbow, wrist
    float elbow = 0.35f;        // where the elbow and wrist joints sit, as fractions of span
    float wrist = 0.62f;
};

// The joints' positions for a wing shape (so the rig can place them before the wing is built).
glm::vec3 wing_joint_at(const WingShape& shape, int which);
void add_wing(Model& model, const WingShape& shape);

// Poses both wings (joints[0] left, joints[1] right): `fold` 1 lays them back along the flanks,
// 0 spreads them raised by `raise` degrees with the elbow and wrist lagging by `lag2` / `lag3`
// and swept back by `sweep`.
// `tilt` pitches the folded wings to follow a body that is not level (an upright bird);
// `droop` is how far the folded chord turns down from lying flat over the back (degrees).
void pose_wings(Pose& pose, const int joints[2][3], float fold, float raise, float lag2, float lag3,
                float sweep = 0.0f, float tilt = 0.0f, float droop = 108.0f);

}  // namespace modelgen
