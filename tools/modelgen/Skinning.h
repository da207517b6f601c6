#pragma once
// Poses a generated model on the CPU: the joints' matrices at a time of a clip (LINEAR keys, as
// the game plays them) and the skinned vertices. The preview draws with it and the tests measure
// posed bounds with it.
#include <vector>

#include <glm/glm.hpp>

#include "tools/modelgen/Model.h"

namespace modelgen {

// Model-space matrices of the joints at time t of `clip` (nullptr: the rest pose).
std::vector<glm::mat4> joint_globals(const Model& model, const Clip* clip, float t);
// The vertices moved by their joints (positions and normals).
std::vector<Vertex> skin(const Model& model, const Clip* clip, float t);
const Clip* find_clip(const Model& model, const std::string& name);
// How fast a walk or run cycle's feet move back while they are down (m/s at playback rate 1):
// the median over the cycle and the feet (joints named "...foot...") of the backward speed of
// each foot's sole while it moves back. Moving the creature forward at this speed keeps the
// planted feet still.
float ground_speed(const Model& model, const Clip& clip);
float clip_duration(const Clip& clip);

}  // namespace modelgen
