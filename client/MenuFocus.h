#pragma once
// Keyboard and gamepad focus on the menus and panels: which control of the screen the focus ring
// is on, and where it goes for an arrow, Tab, the d-pad or the left stick. It works on the
// controls' boxes alone (the window hands it the visible, interactable ones each frame), so the
// picking is tested headless; the window presses the focused control through the same path a
// click takes, and the HUD draws the ring.
//
// Spatial picking: from the focused box, the nearest box whose centre lies ahead in the asked
// direction, the gap between their sides across the direction counting twice the distance along
// it, so Down from a button goes to the one under it rather than to a nearer one off to the
// side, and from a wide field to the buttons half under it before the slider below them. Nothing
// ahead wraps round to the farthest box on the other side in the same lane (Down from the last row
// to the first), and nothing at all there leaves the focus where it is. Tab walks reading order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/HudLayout.h"

namespace sk::client {

enum class NavDir { Up, Down, Left, Right };

// The box to go to from `from` in `dir` (see above), or nullopt when the focus stays.
std::optional<std::size_t> pick_spatial(const std::vector<Box>& boxes, std::size_t from,
                                        NavDir dir);
// The next (or previous) box in reading order (rows top to bottom, left to right within a row),
// wrapping at the ends.
std::optional<std::size_t> pick_in_order(const std::vector<Box>& boxes, std::size_t from,
                                         bool forward);

// The d-pad's way, by SDL's game controller button number; nullopt for any other button.
std::optional<NavDir> pad_direction(int sdl_button);

// The way a stick points, past a dead zone, by its larger axis (x right, y down as SDL reads it).
std::optional<NavDir> stick_direction(float x, float y);

// A held direction repeats: once at once, again after a delay, then at a steady rate, on the
// frame clock it is advanced by (no wall-clock time).
class NavRepeat {
public:
    static constexpr float kDelay = 0.4f;  // s before the first repeat
    static constexpr float kRate = 0.12f;  // s between repeats after that
    // The direction held this frame (nullopt: none) and the frame's time; the direction to move
    // by now, or nullopt.
    std::optional<NavDir> update(std::optional<NavDir> held, float dt);

private:
    std::optional<NavDir> held_;
    float until_ = 0.0f;
};

// The focus on one screen's controls, kept by an identity the window chooses (the control's
// widget), so it follows the control when the boxes move or the list changes order.
class MenuFocus {
public:
    struct Control {
        const void* id = nullptr;
        Box box;
        bool primary = false;  // where the focus starts on a new screen
    };

    // This frame's controls. A focus whose control is gone (a new screen) goes to the primary
    // one, and the ring hides until the next navigation input; no controls: no focus.
    void set_controls(std::vector<Control> controls);
    // A navigation input: the first one only shows the ring where the focus is; later ones move
    // it. True when the focus moved.
    bool navigate(NavDir dir);
    bool tab(bool forward);
    // Mouse or touch: the ring hides (the focus stays for the next key).
    void hide() { shown_ = false; }
    void show() { shown_ = !controls_.empty(); }
    void focus(const void* id);

    const void* focused() const { return focused_; }
    bool shown() const { return shown_ && focused_; }
    bool empty() const { return controls_.empty(); }
    const std::vector<Control>& controls() const { return controls_; }

private:
    std::optional<std::size_t> index() const;
    void move_to(std::optional<std::size_t> to);
    // A navigation step: the first shows the ring, later ones move it to what `pick` chooses.
    template <class Pick>
    bool step(Pick pick);

    std::vector<Control> controls_;
    const void* focused_ = nullptr;
    bool shown_ = false;
};

}  // namespace sk::client
