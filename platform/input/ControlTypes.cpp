// Registers the on-screen controls.
#include "platform/Types.h"

namespace sk {

void register_control_types(Registry& /*r*/) {}

}  // namespace sk
