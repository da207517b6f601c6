#pragma once
// How the autopilot's decisions reach the scene: a hand that clicks a button found by the
// operation it is bound to, holds or lets go of a hold button, and moves the stick. The bot
// decides the same way whatever hand it has; the hand only chooses how a player would work the
// control. `ScreenHand` touches the on-screen controls directly (headless runs and the default
// in the window); a window can plug in a hand that presses keys instead.
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace sk {

class HoldButton;
class VirtualJoystick;
class World;

namespace autopilot {

class Hand {
public:
    virtual ~Hand() = default;
    // Clicks the first shown, interactable button bound to `call` (with `arg` as its first
    // constant argument, when given); false when there is no such button on screen.
    virtual bool click(std::string_view call, std::optional<int> arg = std::nullopt) = 0;
    // Presses or lets go of a hold button, doing nothing when it is already in that state.
    virtual void hold(HoldButton* button, bool held) = 0;
    // Deflects the stick (x right, y forward; the unit disc) until the next call or release.
    virtual void stick(VirtualJoystick* stick, Vec2 value) = 0;
    virtual void release(VirtualJoystick* stick) = 0;
    // Closes a full-screen ad that has ended, as its close box does.
    virtual void close_ad() = 0;
    // Every decision for this frame is in: a hand that works over frames acts now.
    virtual void frame_done() {}
};

// The on-screen controls, worked directly: what a finger on a touch screen does.
class ScreenHand : public Hand {
public:
    explicit ScreenHand(World& world) : world_(world) {}
    bool click(std::string_view call, std::optional<int> arg = std::nullopt) override;
    void hold(HoldButton* button, bool held) override;
    void stick(VirtualJoystick* stick, Vec2 value) override;
    void release(VirtualJoystick* stick) override;
    void close_ad() override;

private:
    World& world_;
};

}  // namespace autopilot
}  // namespace sk
