/*
 * Builds the rows of the controls card for the input in use and decides when the card is open. The
 * rows come from the live bindings and pad tables, so a remapped key or swapped pad shows as it
 * really works. update() opens the card either by itself in the game scene for a new player or on
 * a click on the controls button, and close() shuts it. Only a card that opened by itself is
 * recorded as seen when closed, which is what first_run_card_ keeps track of.
 */
#include "client/ControlsHint.h"

#include "client/Controls.h"
#include "client/KeyActions.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

namespace sk::client {

namespace {

// The game scene, where Level 1 is played with a saved level of 0 (the game's "levelload",
// read here as the window reads "music").
constexpr int kGameScene = 1;
constexpr std::string_view kSavedLevelPref = "levelload";

// What the card says each control does, by the control's name in the key tables, in the order
// a new player needs them.
struct ControlAction {
    // Has to equal one of the names in key_actions(); otherwise no key or pad button is found and
    // the row is left out of the card.
    std::string_view control;
    std::string_view action;
};
const ControlAction kActions[] = {
    {"run_button", "Run (hold)"},
    {"attack_button", "Attack"},
    {"fire_button", "Fire attack"},
    {"fly_button", "Take off / land"},
    {"up_button", "Climb (hold, flying)"},
    {"down_button", "Descend (hold, flying)"},
    {"eat", "Eat / stop eating"},
    {"drink_on", "Drink / stop drinking"},
    {"pick", "Pick up / drop"},
    {"follow", "Partner: follow / stay"},
    {"pause", "Pause"},
};

// Keys as a player reads them on the keyboard.
std::string printable_key(std::string_view sdl_name) {
    if (sdl_name == "Escape") return "Esc";
    if (sdl_name == "Return") return "Enter";
    // The blank in each prefix matters: "Left Shift" becomes "Shift", while the arrow key, plain
    // "Left" in SDL, stays as it is.
    for (std::string_view side : {"Left ", "Right "})
        if (sdl_name.substr(0, side.size()) == side)
            return std::string(sdl_name.substr(side.size()));
    return std::string(sdl_name);
}

}  // namespace

const char* input_kind_name(InputKind k) {
    switch (k) {
        case InputKind::Keyboard:
            return "keyboard";
        case InputKind::Gamepad:
            return "gamepad";
        case InputKind::Touch:
            return "touch";
    }
    return "keyboard";
}

// Compares with input_kind_name(), so the two cannot drift apart. The match is exact and
// case-sensitive, and any other text gives nullopt.
std::optional<InputKind> parse_input_kind(std::string_view name) {
    for (InputKind k : {InputKind::Keyboard, InputKind::Gamepad, InputKind::Touch})
        if (name == input_kind_name(k)) return k;
    return std::nullopt;
}

// The result is a view into `keys` and lasts only as long as that binding is unchanged. It is
// empty when no action has this control.
std::string_view bound_key_name(std::string_view control, const KeyBindings& keys) {
    const auto& actions = key_actions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        for (std::string_view n : actions[i].names)
            if (n == control) return keys.key(i);
    return {};
}

std::string bound_key(std::string_view control, const KeyBindings& keys) {
    return printable_key(bound_key_name(control, keys));
}

// Goes from control to action, then tries the pad buttons until one does that action: for the
// action "attack" this gives "X", or "A" when swapped. An unknown control leaves `action` at the
// table's size, which the loop checks before indexing.
std::string_view pad_button_for(std::string_view control, bool swapped) {
    const std::size_t action = [&] {
        const auto& actions = key_actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            for (std::string_view n : actions[i].names)
                if (n == control) return i;
        return actions.size();
    }();
    for (const auto& [button, name] : pad_buttons())
        if (action < key_actions().size() &&
            pad_action(button, swapped) == key_actions()[action].id)
            return name;
    return {};
}

std::vector<HelpRow> help_rows(InputKind kind, const KeyBindings& keys, bool pad_swapped,
                               bool southpaw) {
    std::vector<HelpRow> rows;
    switch (kind) {
        case InputKind::Keyboard: {
            // Read as players know it: forward, left, back, right ("WASD").
            const std::vector<std::string_view> dirs = keys.stick_keys(false);
            std::string stick;
            // stick_keys() returns forward, back, left, right, so W, S, A, D is picked in the
            // order 0, 2, 1, 3 to read "WASD". The bounds check covers a table with fewer stick
            // actions.
            for (std::size_t i : {0u, 2u, 1u, 3u})
                if (i < dirs.size()) stick += printable_key(dirs[i]);
            rows.push_back({stick + " / arrows", "Move, or fly"});
            for (const ControlAction& a : kActions) {
                const std::string key = bound_key(a.control, keys);
                if (!key.empty()) rows.push_back({key, std::string(a.action)});
            }
            rows.push_back({"Right drag", "Turn the camera"});
            rows.push_back({"Arrows, Tab, Enter", "Menus: move, choose"});
            rows.push_back({"F1", "This help"});
            break;
        }
        case InputKind::Gamepad:
            rows.push_back({southpaw ? "Right stick" : "Left stick", "Move, or fly"});
            for (const ControlAction& a : kActions) {
                const std::string_view pad = pad_button_for(a.control, pad_swapped);
                if (!pad.empty()) rows.push_back({std::string(pad), std::string(a.action)});
            }
            rows.push_back({southpaw ? "Left stick" : "Right stick", "Turn the camera"});
            rows.push_back({"D-pad, A, B", "Menus: move, choose, back"});
            break;
        case InputKind::Touch:
            rows.push_back({"Stick, bottom left", "Move, or fly"});
            rows.push_back({"Drag anywhere else", "Turn the camera"});
            rows.push_back({"Big button, bottom right", "Attack"});
            rows.push_back({"Flame button", "Fire attack (then it recharges)"});
            rows.push_back({"Wing button", "Take off / land"});
            rows.push_back({"Up / Down (flying)", "Climb and descend (hold)"});
            rows.push_back({"Run (above the stick)", "Run (hold)"});
            rows.push_back({"Eat, Drink, Pick", "Appear when there is something to do"});
            rows.push_back({"Pause, top right", "Pause"});
            break;
    }
    return rows;
}

void ControlsHint::update(World& world) {
    const int scene = world.scene_index();
    // A new scene: another index, or the same one loaded again (its objects are new).
    const bool fresh = scene != scene_ || (marker_held_ && !marker_.get());
    if (fresh) {
        scene_ = scene;
        const auto objects = world.objects();
        marker_ = objects.empty() ? ObjRef() : ObjRef(objects.front());
        marker_held_ = marker_.get() != nullptr;
        // A card open over another scene's screen goes with it; a help card stays only where
        // it was asked for.
        open_ = false;
        first_run_card_ = false;
        // has_prefs() has to come before the reads that use prefs_of(). The card opens only while
        // the saved level is 0 and the hint has not been marked as seen.
        if (first_run_ && scene == kGameScene && has_prefs(world) &&
            prefs_of(world).get_int(kSavedLevelPref) == 0 &&
            prefs_of(world).get_int(kControlsHintPref) != 1) {
            open_ = true;
            first_run_card_ = true;
        }
    }
    // Runs on every update, even with the card open, so that the counts stay current and an old
    // click cannot reopen the card later. It comes after the scene check, which would otherwise
    // close a card opened by the same update.
    if (clicks_.new_clicks(world, [](const Button& b) {
            return answers_to(b.game_object(), "controls_button");
        }) > 0)
        open_ = true;
}

void ControlsHint::close(World& world) {
    // A card dropped by a scene change never gets here, so it is not marked as seen and can open
    // again in the game scene.
    if (open_ && first_run_card_ && remember_ && has_prefs(world)) {
        prefs_of(world).set_int(kControlsHintPref, 1);
        prefs_of(world).commit();
    }
    open_ = false;
    first_run_card_ = false;
}

}  // namespace sk::client
