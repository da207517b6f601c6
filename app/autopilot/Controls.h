#pragma once
// The autopilot's hands: the on-screen controls of the running scene, found the way a player
// finds them (by what they do, not by their ids) and worked the way a player works them. A
// button is found by the operation its click is bound to ("Player.Attack", or
// "Play_Screen.Onclick_Playscreen" with its constant argument), so a scene may name and place
// its buttons as it likes. Only controls that are active in the scene and interactable count:
// a hidden button cannot be pressed.
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace sk {

class Button;
class HoldButton;
class InputField;

namespace autopilot {

// The first shown, interactable button whose click is bound to `call` (with `arg` as its first
// constant argument, when given).
Button* find_button(const World& world, std::string_view call,
                    std::optional<int> arg = std::nullopt);
// Clicks it; false when there is no such button on screen.
bool click(const World& world, std::string_view call, std::optional<int> arg = std::nullopt);

// The first shown input field.
InputField* input_field(const World& world);

// Presses or lets go of a hold button, doing nothing when it is already in that state.
void hold(HoldButton* b, bool held);

}  // namespace autopilot
}  // namespace sk
