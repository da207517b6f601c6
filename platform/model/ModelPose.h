#pragma once
// A pose of a glTF model: each node's translation, rotation and scale. Sampled from a clip at a
// time, blended between two poses for a cross-fade, and turned into the joint palette that the
// window's skinning shader multiplies vertices by (see GltfModel for what a slot is).
#include <vector>

#include "platform/model/GltfModel.h"

namespace sk {

struct ModelPose {
    std::vector<Vec3> translation;
    std::vector<Quat> rotation;
    std::vector<Vec3> scale;
};

// Every node as the file places it.
void rest_pose(const GltfModel& model, ModelPose& out);
// Clip `clip` (an index into model.clips; out of range gives the rest pose) at `time` seconds:
// wrapped into the clip when `loop`, else held at its ends.
void sample_clip(const GltfModel& model, int clip, float time, bool loop, ModelPose& out);
// `a` and `b` mixed, `weight` of b clamped to 0..1: positions and scales linearly, rotations
// along the shorter arc. `out` may be `a`.
void blend_poses(const ModelPose& a, const ModelPose& b, float weight, ModelPose& out);
// One matrix per palette slot, in model space.
void joint_palette(const GltfModel& model, const ModelPose& pose, std::vector<glm::mat4>& out);
// A vertex's position posed by `palette`, as the shader computes it.
Vec3 skin_point(const std::vector<glm::mat4>& palette, const GltfVertex& v);

}  // namespace sk
