/*
 * Passes each decision straight to the scene's control within the call, so nothing is left over
 * for frame_done() to do.
 */
#include "app/autopilot/Hand.h"

#include "app/autopilot/Controls.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"
#include "platform/input/VirtualJoystick.h"

namespace sk::autopilot {

bool ScreenHand::click(std::string_view call, std::optional<int> arg) {
    // The qualifier reaches the free function; unqualified, this member's own name would hide it.
    return autopilot::click(world_, call, arg);
}

void ScreenHand::hold(HoldButton* button, bool held) { autopilot::hold(button, held); }

void ScreenHand::stick(VirtualJoystick* stick, Vec2 value) {
    if (stick) stick->set_value(value);
}

void ScreenHand::release(VirtualJoystick* stick) {
    if (stick) stick->release();
}

void ScreenHand::close_ad() {
    if (auto* ads = world_.system<AdNetworks>()) ads->close_ad();
}

}  // namespace sk::autopilot
