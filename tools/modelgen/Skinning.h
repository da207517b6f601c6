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
float clip_duration(const Clip& clip);

}  // namespace modelgen
