#include "tools/modelgen/Creatures.h"

namespace modelgen {

std::vector<Model> make_creatures(float) { return {}; }

}  // namespace modelgen
