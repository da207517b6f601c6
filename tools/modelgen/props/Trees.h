#pragma once
// The plants: trunks lofted along bent paths with root flares and bark streaks, canopies as
// blobby clusters of leaf masses (signed-distance lobes, lumpy with noise) painted light on top
// and dark inside, palm fronds and pine tiers as leaf cards and jagged skirts. Every plant
// carries the extra {"sway": 1}: the client bends it in the wind, more the higher a vertex is.
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen::props {

// tree (broadleaf), tree_acacia, tree_palm, tree_pine, bush.
std::vector<Model> make_plants();

}  // namespace modelgen::props
