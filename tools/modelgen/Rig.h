#pragma once
// Builds a model's skeleton and samples its clips. Joints are placed at model-space points with
// no rest rotation, so a pose rotates each joint about model-space axes through its pivot. A
// clip is a function of time that sets a pose; make_clip samples it at a fixed key rate and
// keeps only the channels that move.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/modelgen/Model.h"

namespace modelgen {

struct Pose {
    std::vector<glm::quat> rotation;     // local, per joint
    std::vector<glm::vec3> translation;  // local, per joint (rest offsets to start with)
};

// A rotation from angles in degrees about X, then Y, then Z (applied in that order).
glm::quat euler_deg(float x, float y = 0.0f, float z = 0.0f);
// The same for a joint on the right side (-X): angles about Y and Z change sign.
glm::quat mirrored(float side, float x, float y, float z);

class Rig {
public:
    explicit Rig(Model& model) : model_(model) {}

    // A joint at model-space point `at`; parent -1 for the root.
    int add(const std::string& name, int parent, glm::vec3 at);
    int find(const std::string& name) const;  // -1 when missing
    glm::vec3 at(int joint) const { return global_[static_cast<std::size_t>(joint)]; }

    Pose rest() const;
    // Model-space matrices of every joint in a pose, and where a rest-pose point on `joint`
    // goes in that pose.
    std::vector<glm::mat4> globals(const Pose& pose) const;
    glm::vec3 posed(const Pose& pose, int joint, glm::vec3 rest_point) const;
    // The height of the model's lowest vertex in a pose (the mesh must be built already).
    float lowest(const Pose& pose) const;

    using Animate = std::function<void(float t, Pose& pose)>;
    // Samples `animate` from 0 to duration at `rate` keys per second (at least 2 keys).
    void clip(const std::string& name, float duration, bool loop, const Animate& animate,
              float rate = 20.0f);

private:
    Model& model_;
    std::vector<glm::vec3> global_;
};

// Where a foot is in a walk or run cycle at `phase` (cycles; stance first, for `duty` of it):
// the upper leg's swing in degrees (positive: foot behind), linear through the stance so the
// foot moves back at a steady speed, and how much the joints below flex (0 on the ground, 1 at
// the top of the swing).
struct LegPhase {
    float swing, flex;
};
LegPhase leg_phase(float phase, float amp, float duty);
// How far a straight leg of `reach` swung by `swing` degrees lifts its foot.
float swing_lift(float reach, float swing);

// Rotates a joint further by q (in its parent's frame: q applied after the current rotation).
void turn(Pose& pose, int joint, const glm::quat& q);
// Smooth 0..1 ramps for keyframing.
float smooth01(float t);
// 0 at a, 1 at b, clamped and smoothed.
float ramp(float t, float a, float b);

}  // namespace modelgen
