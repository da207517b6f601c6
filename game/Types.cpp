#include "game/Types.h"

namespace sk {

void register_game_types(Registry& /*r*/) {}

}  // namespace sk
