// Registers the camera rigs.
#include "game/Types.h"

namespace sk {

void register_camera_types(Registry& /*r*/) {}

}  // namespace sk
