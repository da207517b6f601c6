#pragma once
// The window's Settings screen, drawn with Dear ImGui over the scene: sound and picture, the
// camera and movement, the keys (click an action, press a key; a key bound twice is marked on
// both rows until one is moved; reset to the defaults), the gamepad's layout, and text size and
// bar style. It opens from the main menu (while the menu scene's own settings panel is up) and
// from the pause panel, and Back (or Esc) returns to where it came from. It edits a Settings;
// the window applies and saves what changed.
#include <cstddef>
#include <limits>
#include <string_view>

#include "client/Settings.h"
#include "platform/core/Math.h"

struct ImFont;

namespace sk::client {

class SettingsScreen {
public:
    enum class From { Menu, Pause };
    enum class Tab { SoundPicture, Controls, Keys, Gamepad, Accessibility };

    void open(From from);
    void close();
    bool is_open() const { return open_; }
    From from() const { return from_; }
    Tab tab() const { return tab_; }
    void set_tab(Tab t) { tab_ = t; }

    // The action waiting for a key after a click on its row, if any.
    bool capturing() const { return capture_ != kNone; }
    void capture(std::size_t action) { capture_ = action; }

    struct Outcome {
        bool changed = false;  // a setting changed: apply and save
        bool back = false;     // the player went back
    };
    // A key pressed while the screen is open: binds the action waiting for one (Esc cancels the
    // wait), else Esc goes back. Every key is the screen's while it is open.
    Outcome key(Settings& s, std::string_view key);
    // Draws the screen on a window of `screen` points, its text in `font`.
    Outcome draw(Settings& s, Vec2 screen, ImFont* font);

private:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    void sound_picture(Settings& s, Outcome& out);
    void controls(Settings& s, Outcome& out);
    void keys(Settings& s, Outcome& out);
    void gamepad(Settings& s, Outcome& out);
    void accessibility(Settings& s, Outcome& out);

    bool open_ = false;
    From from_ = From::Menu;
    Tab tab_ = Tab::SoundPicture;
    std::size_t capture_ = kNone;
    float scale_ = 1.0f;  // of the layout, from the window's size
    float label_w_ = 0;   // width of the rows' label column
    ImFont* font_ = nullptr;
};

}  // namespace sk::client
