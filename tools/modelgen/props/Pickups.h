#pragma once
// The things the player picks up: the gold coin (a rim and an embossed star, standing on edge
// facing +Z, with the extra {"spin": 1} for the client to turn it), the power-up (a cut green gem
// with shards round it) and the son's food (a bundle of hay with an apple and a carrot).
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen::props {

// coin, power_up, food.
std::vector<Model> make_pickups();

}  // namespace modelgen::props
