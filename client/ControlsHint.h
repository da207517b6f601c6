#pragma once
// The controls help: a card listing what each key, pad button or touch does, read from the
// window's key tables (client/Controls) so it always shows the keys that work. It opens by
// itself the first time a player enters Level 1 (then a preference remembers it was seen), and
// again whenever the main menu's Controls button is clicked or F1 is pressed. Scripted runs
// (`--frames`) never open it by themselves unless asked, and never save the preference. The
// window draws the card and closes it on any key, click, tap or pad button; this class is the
// state and the rows, and only reads the World (the preference aside).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ClickWatch.h"
#include "platform/core/Ref.h"

namespace sk {
class World;
class Button;
}  // namespace sk

namespace sk::client {

class KeyBindings;

// How the player is playing: the card shows the rows for it.
enum class InputKind { Keyboard, Gamepad, Touch };
const char* input_kind_name(InputKind k);
std::optional<InputKind> parse_input_kind(std::string_view name);

// The preference that says the first-run card has been seen (1).
inline constexpr std::string_view kControlsHintPref = "controls_hint_seen";

// The key a control is bound to in `keys`, by SDL's name ("J", "Left Shift", "Escape"); empty
// when no key reaches it. The one place the card reads the bindings, so it shows what the
// player remapped.
std::string_view bound_key_name(std::string_view control, const KeyBindings& keys);
// The same as the card prints it ("J", "Shift", "Esc").
std::string bound_key(std::string_view control, const KeyBindings& keys);
// The gamepad button that does a control's action in the chosen face-button layout ("A"), or
// empty if none does.
std::string_view pad_button_for(std::string_view control, bool pad_swapped);

struct HelpRow {
    std::string input;   // "J", "Right mouse drag", "X", "The stick (bottom left)"
    std::string action;  // "Attack"
};
// The card's rows for a way of playing, from the bindings and gamepad layout in use.
std::vector<HelpRow> help_rows(InputKind kind, const KeyBindings& keys, bool pad_swapped = false,
                               bool southpaw = false);

class ControlsHint {
public:
    // `first_run`: whether it may open by itself on entering Level 1 (false in scripted runs
    // unless asked); `remember`: whether closing it saves the preference.
    ControlsHint(bool first_run, bool remember) : first_run_(first_run), remember_(remember) {}

    // Once a frame, after the World's step: opens on the first entry to Level 1 of a player who
    // has not seen it, and when a Controls help button has been clicked.
    void update(World& world);
    bool open() const { return open_; }
    void show() { open_ = true; }
    // Closes it; the first-run card is remembered as seen.
    void close(World& world);

private:
    bool first_run_;
    bool remember_;
    bool open_ = false;
    bool first_run_card_ = false;  // the card open now is the first-run one
    int scene_ = -2;
    ObjRef marker_;  // an object of the scene seen last: gone once another has been loaded
    bool marker_held_ = false;
    ClickWatch clicks_;  // on the Controls help buttons
};

}  // namespace sk::client
