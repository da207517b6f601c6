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

// Pairs of buttons that toggle one action (eat / stop eating, drink / stop drinking): the second
// sits in the first's place, and only the one that applies to the player's state is shown.
struct ButtonPair {
    std::string_view on;   // shown while the action is off
    std::string_view off;  // shown while it is on
};
const std::vector<ButtonPair>& button_pairs();
// Whether `obj` is the member of a pair that does not apply now (from the Player's state, read
// only): "eat" while eating, "eat_off" while not, and so for drinking.
bool pair_hidden(World& world, const GameObject& obj);
// The partner whose place the off button of a pair takes, or an empty view.
std::string_view pair_slot(const GameObject& obj);

// The short name of the key that reaches `obj` ("E", "Shift", "Space", "WASD" for the stick),
// for the key hints shown while the keyboard is in use; empty when no game key does, or when the
// key is a panel's (Esc, Return) rather than a control's.
std::string_view key_hint(const GameObject& obj);

// Which way the player plays: the touch controls step aside (leaving key hints) once a key or a
// gamepad is used, and come back when a finger or the mouse lands on one.
struct ControlMode {
    bool keys = false;
    void on_key() { keys = true; }
    void on_pointer_on_control() { keys = false; }
};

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
