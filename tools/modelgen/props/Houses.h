#pragma once
// The village houses, built to be read from across the village: a stone plinth, walls, a door
// with a step, shuttered windows and a pitched roof with a deep overhang. `house` is a
// timber-framed cottage under clay tiles with a chimney, `house_2` a rough stone cottage under
// thick thatch. Both stand on a 4 x 5 m footprint (the scenes' 4 x 3 x 5 collider), door to +Z.
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen::props {

std::vector<Model> make_houses();

}  // namespace modelgen::props
