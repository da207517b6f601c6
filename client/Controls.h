#pragma once
// The keyboard's and gamepad's way into the game: which key clicks which on-screen button, found
// by the button object's id or name, so a scene that names its buttons as the game scene does
// gets keys without any wiring. Keys never act on the game directly; they click, press and
// release the same controls a finger would. docs/controls.md lists the table.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sk {
class World;
class Button;
class HoldButton;
class GameObject;
}  // namespace sk

namespace sk::client {

// A key (by SDL's key name) that clicks the first active, interactable button among `names`.
struct KeyClick {
    std::string_view key;
    std::vector<std::string_view> names;
};
// A key that holds an on-screen hold button while it is down.
struct KeyHold {
    std::string_view key;
    std::vector<std::string_view> names;
};

const std::vector<KeyClick>& key_clicks();
const std::vector<KeyHold>& key_holds();

// Whether `obj` answers to `name`: its id's last segment, its full id, or its name.
bool answers_to(const GameObject& obj, std::string_view name);
// The first active, interactable Button answering to one of `names`, in the order of `names`
// and then of the scene; nullptr when none does.
Button* find_button(World& world, const std::vector<std::string_view>& names);

// The same for hold buttons.
HoldButton* find_hold_button(World& world, const std::vector<std::string_view>& names);

// The stick from the movement keys held: x right, y forward, length at most 1.
Vec2 keys_to_stick(bool up, bool down, bool left, bool right);

}  // namespace sk::client
