// Registers the menu and screen widgets.
#include "game/Types.h"

namespace sk {

void register_screen_types(Registry& /*r*/) {}

}  // namespace sk
