#pragma once
// The player's comforts on the desktop, as the window keeps them: volumes, the window, picture
// quality, the camera's mouse feel, the key bindings, the gamepad's layout, the text size, the
// bars' style, hold or toggle for run and fly, and the camera shake. Each lives in the preference
// store under a key of its own (client/SettingRules.h); reading one that is missing gives the
// default, and one stored with the wrong type or out of its range gives the default too, with one
// warning line naming the key. None of them reaches the game's logic.
#include <iosfwd>
#include <string>
#include <vector>

#include "client/Controls.h"

namespace sk {
class Prefs;
}

namespace sk::client {

struct Settings {
    enum class TextSize { Small, Normal, Large };

    float music = 1.0f, sound = 1.0f;
    bool fullscreen = false;
    int window_w = 1280, window_h = 720;
    std::string quality;  // "low", "medium", "high"; empty: none chosen yet
    float mouse_sensitivity = 1.0f;
    bool invert_y = false;
    KeyBindings keys;
    bool southpaw = false;     // the right stick moves, the left one turns the camera
    bool pad_swapped = false;  // A attacks and X takes off (else A takes off, X attacks)
    TextSize text_size = TextSize::Normal;
    bool bar_patterns = false;  // bars striped and marked with an icon, not told by colour alone
    bool run_toggle = false;    // a tap of the run key starts running, the next stops
    bool fly_hold = false;      // flying lasts while the fly key is held; letting go lands
    bool camera_shake = true;

    // Reads every setting; one line to `warn` for each stored value that is not usable.
    static Settings load(const Prefs& prefs, std::ostream& warn);
    // Writes every setting (an unchanged one makes no commit).
    void save(Prefs& prefs) const;

    bool operator==(const Settings&) const = default;

    // The factor the screen's text is drawn at.
    float text_scale() const;
    // "1280x720".
    std::string window_size() const;
    // The choices of the window's size, as the Settings screen offers them.
    static const std::vector<std::string_view>& window_sizes();
};

}  // namespace sk::client
