// Registers the on-screen controls.
#include "platform/Types.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"

namespace sk {

void register_control_types(Registry& r) {
    r.add<VirtualJoystick>("VirtualJoystick");
    r.add<HoldButton>("HoldButton");
}

}  // namespace sk
