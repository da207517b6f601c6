#pragma once
// The window's settings as the preference store keeps them: each key with its type, its range
// (or its list of values), its default and a few words on what it is. One table serves the
// window, which reads and checks the settings with it, and `skykin prefs set`, which refuses a
// value the window would not take. Plain data with no library behind it, so that a build without
// the window still knows the keys of a store a window build shares.
#include <string_view>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace sk::client {

struct SettingRule {
    std::string_view key;
    PrefType type = PrefType::Int;
    // Numbers: the range. Strings without a list: the length in characters (hi 0: any).
    double lo = 0, hi = 0;
    const char* what = "";
    std::vector<std::string_view> choices = {};
    // The default, as text ("1", "0.5", "hold").
    std::string_view def = {};
};

// The prefix of a key binding's key: "key_attack" holds the SDL name of the attack key.
inline constexpr std::string_view kKeyBindingPrefix = "key_";

// Every setting of the Settings screen except the key bindings (client/Controls.h lists the
// actions; each binding's rule is `key_binding_rule`).
inline const std::vector<SettingRule>& setting_rules() {
    static const std::vector<SettingRule> table = {
        {"music", PrefType::Float, 0, 1, "a volume", {}, "1"},
        {"sound", PrefType::Float, 0, 1, "a volume", {}, "1"},
        {"fullscreen", PrefType::Int, 0, 1, "a flag", {}, "0"},
        {"window_size",
         PrefType::String,
         0,
         0,
         "the window's size",
         {"960x540", "1280x720", "1600x900", "1920x1080", "2560x1440"},
         "1280x720"},
        // The picture quality (client/Quality.h); without a saved one a first run measures.
        {"quality", PrefType::String, 0, 0, "the picture quality", {"low", "medium", "high"}, ""},
        {"mouse_sensitivity",
         PrefType::Float,
         0.25,
         3,
         "the camera's turn per mouse move",
         {},
         "1"},
        {"invert_y", PrefType::Int, 0, 1, "a flag", {}, "0"},
        {"pad_sticks",
         PrefType::String,
         0,
         0,
         "the gamepad's sticks",
         {"standard", "southpaw"},
         "standard"},
        {"pad_buttons",
         PrefType::String,
         0,
         0,
         "the gamepad's face buttons",
         {"standard", "swapped"},
         "standard"},
        {"text_size",
         PrefType::String,
         0,
         0,
         "the size of the screen's text",
         {"small", "normal", "large"},
         "normal"},
        {"bar_style",
         PrefType::String,
         0,
         0,
         "how the bars are drawn",
         {"colour", "patterns"},
         "colour"},
        {"run_mode", PrefType::String, 0, 0, "how the run key works", {"hold", "toggle"}, "hold"},
        {"fly_mode", PrefType::String, 0, 0, "how the fly key works", {"toggle", "hold"}, "toggle"},
        {"camera_shake", PrefType::Int, 0, 1, "a flag", {}, "1"},
    };
    return table;
}

// A key binding ("key_attack"): a key's name as SDL writes it ("J", "Left Shift", "Space").
inline const SettingRule& key_binding_rule() {
    static const SettingRule rule{"", PrefType::String, 1, 32,
                                  "a key's name (J, Left Shift, Space, as SDL names keys)"};
    return rule;
}

}  // namespace sk::client
