// Registers the player's movement.
#include "game/Types.h"
#include "game/player/PlayerMovement.h"

namespace sk::game {

void register_movement_types(Registry& r) { r.add<PlayerMovement>("PlayerMovement"); }

}  // namespace sk::game
