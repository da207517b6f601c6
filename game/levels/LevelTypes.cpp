// Registers the level script and pickups.
#include "game/Types.h"

namespace sk {

void register_level_types(Registry& /*r*/) {}

}  // namespace sk
