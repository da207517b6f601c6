#pragma once
// The rocks: boulders sculpted from a geodesic sphere by flat cuts (the faces a split stone
// shows) and noise, painted stone with darker cracks, moss and lichen where rain falls.
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen::props {

// rock (the default boulder), rock_2 (a taller standing stone), rock_3 (a low wide slab).
std::vector<Model> make_rocks();

}  // namespace modelgen::props
