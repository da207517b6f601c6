#pragma once
// The creature models: the player's family and every animal and enemy of the story, each
// sculpted from blended distance shapes, skinned to a skeleton and given its clips.
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen {

// `detail` scales the polygoniser's cell size (1 for the shipped files; tests may go coarser).
std::vector<Model> make_creatures(float detail = 1.0f);

}  // namespace modelgen
