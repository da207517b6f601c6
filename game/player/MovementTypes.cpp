// Registers the player's movement.
#include "game/Types.h"

namespace sk {

void register_movement_types(Registry& /*r*/) {}

}  // namespace sk
