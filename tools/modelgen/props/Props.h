#pragma once
// Every prop of the game as a rigid model for the generator to write out: trees, bush, rocks,
// houses, coin, power-up, food, the queen's cage, the course checkpoint and the drinking place.
// The names are the ones the scenes ask for ("model:<name>"); the order is fixed.
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen {

std::vector<Model> make_props();

}  // namespace modelgen
