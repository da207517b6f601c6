#pragma once
// The keyboard's actions: what each one does on the on-screen controls (the buttons it clicks or
// holds, found by id or name as client/Controls.h describes), its default key and the words the
// Settings screen shows for it. The one table the window's keys, the key hints, the remapping on
// the Settings screen and `skykin prefs set` all read, so a remapped key drives exactly what the
// default key drove. Plain data, so that a build without the window still knows the actions.
#include <string_view>
#include <vector>

namespace sk::client {

enum class ActionKind {
    Click,  // clicks the first showing button of `names` on key down
    Hold,   // holds the first showing hold button of `names` while the key is down
    Stick,  // pushes the stick one way while the key is down
};

struct KeyAction {
    std::string_view id;     // the store's key is "key_" + id
    std::string_view label;  // on the Settings screen
    std::string_view group;  // the Settings screen's section
    ActionKind kind = ActionKind::Click;
    std::string_view key;  // the default key, by SDL's name
    // A second key that does the same while no action has it as its own key: the arrows, the
    // right-hand Shift and Ctrl, Esc for a pause moved elsewhere. Not remapped.
    std::string_view alt = {};
    std::vector<std::string_view> names = {};
    // Short name of the key for hints ("Shift" for either Shift); empty: the key's own name.
    std::string_view hint = {};
};

// In the Settings screen's order. Where a key names several buttons, the game shows one at a
// time (eat / stop eating, drink / stop drinking, pick / drop): the key clicks whichever shows.
inline const std::vector<KeyAction>& key_actions() {
    static const std::vector<KeyAction> table = {
        {"forward", "Move forward", "Moving", ActionKind::Stick, "W", "Up"},
        {"back", "Move back", "Moving", ActionKind::Stick, "S", "Down"},
        {"left", "Move left", "Moving", ActionKind::Stick, "A", "Left"},
        {"right", "Move right", "Moving", ActionKind::Stick, "D", "Right"},
        {"run",
         "Run",
         "Moving",
         ActionKind::Hold,
         "Left Shift",
         "Right Shift",
         {"run_button", "run"},
         "Shift"},
        {"fly", "Take off", "Flying", ActionKind::Click, "F", {}, {"fly_button", "fly"}},
        {"up", "Fly up", "Flying", ActionKind::Hold, "Space", {}, {"up_button", "up", "climb"}},
        {"down",
         "Fly down / land",
         "Flying",
         ActionKind::Hold,
         "Left Ctrl",
         "Right Ctrl",
         {"down_button", "down", "descend"},
         "Ctrl"},
        {"attack", "Attack", "Actions", ActionKind::Click, "J", {}, {"attack_button", "attack"}},
        {"fire", "Fire attack", "Actions", ActionKind::Click, "K", {}, {"fire_button", "fire"}},
        {"eat", "Eat / stop eating", "Actions", ActionKind::Click, "E", {}, {"eat", "eat_off"}},
        {"drink",
         "Drink / stop drinking",
         "Actions",
         ActionKind::Click,
         "R",
         {},
         {"drink_on", "drink_off", "drink"}},
        {"pick", "Pick up / drop", "Actions", ActionKind::Click, "Q", {}, {"pick", "drop"}},
        {"follow",
         "Follow me / stay here",
         "Actions",
         ActionKind::Click,
         "G",
         {},
         {"follow", "unfollow", "clan_follow", "stay"}},
        // Panels' keys: no hints for them.
        {"pause",
         "Pause / back",
         "Menus",
         ActionKind::Click,
         "Escape",
         "Escape",
         {"pause", "pause_button", "Pause", "back", "resume"}},
        // Return goes on: the objective panel's play, the level-clear panel's next, and the
        // failure panel's reload (try the level again).
        {"confirm",
         "Confirm / next",
         "Menus",
         ActionKind::Click,
         "Return",
         "Keypad Enter",
         {"play", "play_button", "continue", "next", "ok", "objective_play", "failure_reload"}},
    };
    return table;
}

}  // namespace sk::client
