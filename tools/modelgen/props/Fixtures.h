#pragma once
// The fixed pieces of the levels: the queen's iron cage (bars, plank floor, roof, padlock), the
// checkpoint arch (posts, a banded arch, pennants and bunting) and the drinking place (a pond
// in a grassy bank, ringed with stones, reeds and lily pads).
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen::props {

// cage, checkpoint, drinking_place.
std::vector<Model> make_fixtures();

}  // namespace modelgen::props
