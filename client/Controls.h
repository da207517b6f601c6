#pragma once
// The keyboard's and gamepad's way into the game: which key clicks which on-screen button, found
// by the button object's id or name, so a scene that names its buttons as the game scene does
// gets keys without any wiring. Keys never act on the game directly; they click, press and
// release the same controls a finger would. The actions and their default keys are one table
// (client/KeyActions.h); docs/controls.md lists it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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

// Which key does each action of key_actions() (client/KeyActions.h): the defaults, or what the
// player chose on the Settings screen. Everything the keyboard does goes through one of these,
// so a remapped key acts exactly as the default one did.
class KeyBindings {
public:
    KeyBindings();  // the defaults

    std::size_t size() const { return keys_.size(); }
    const std::string& key(std::size_t action) const { return keys_[action]; }
    // The action of an id ("attack"), or size() when none has it.
    static std::size_t find(std::string_view id);
    void set(std::size_t action, std::string key) { keys_[action] = std::move(key); }
    void reset() { *this = KeyBindings(); }
    bool operator==(const KeyBindings& o) const { return keys_ == o.keys_; }

    // The actions a key does: every action bound to it (two when they conflict), else the one
    // whose alternative key it is, unless some action has it as its own.
    std::vector<std::size_t> actions_of(std::string_view key) const;
    // The other actions bound to the same key as `action`: a conflict the Settings screen shows
    // on each of their rows until the player moves one.
    std::vector<std::size_t> conflicts_of(std::size_t action) const;
    bool has_conflicts() const;

    // The click and hold tables these bindings make, alternative keys included; their keys are
    // views into these bindings.
    std::vector<KeyClick> clicks() const;
    std::vector<KeyHold> holds() const;
    // The key that pushes the stick each way, in keys_to_stick's order (forward, back, left,
    // right): the alternative key (the arrows) while it still does that, else the bound one.
    std::vector<std::string_view> stick_keys(bool prefer_alt) const;

private:
    std::vector<std::string> keys_;
};

// The gamepad's buttons that act, and which action each does (an id of key_actions(), or empty):
// the "standard" face buttons take off with A and attack with X, "swapped" the other way round.
enum class PadButton {
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    Start,
    LeftStick,
    DpadUp,
    DpadDown
};
std::string_view pad_action(PadButton b, bool swapped);
// The buttons in the order the Settings screen lists them, with their names there.
const std::vector<std::pair<PadButton, std::string_view>>& pad_buttons();

// The tables of the default bindings.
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
std::string_view key_hint(const GameObject& obj, const KeyBindings& keys);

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

// The button a click action reaches now (the first showing of its names), or nullptr.
Button* action_button(World& world, std::size_t action);
// The buttons a key clicks now: one for each click action bound to it.
std::vector<Button*> key_buttons(World& world, const KeyBindings& keys, std::string_view key);

// The same for hold buttons.
HoldButton* find_hold_button(World& world, const std::vector<std::string_view>& names);

// The stick from the movement keys held: x right, y forward, length at most 1.
Vec2 keys_to_stick(bool up, bool down, bool left, bool right);

}  // namespace sk::client
