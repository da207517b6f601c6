#pragma once
// The pictures on the round touch buttons (a claw slash for attack, a flame for fire, a wing for
// fly...), painted by code into coverage masks at start-up: each icon is a few shapes measured
// by their signed distance, so edges come out smooth at any size and hollows (the heart's plus,
// the flame's inner tongue) are cut from the shape instead of drawn over it. The window tints the
// masks (white when live, grey when disabled) and draws them from the font atlas (IconAtlas).
// Which control gets which icon is decided here as well, by the control's name. No drawing, so
// it is tested headless.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sk {
class GameObject;
}

namespace sk::client {

enum class HudIcon {
    None,
    Attack,
    Fire,
    Fly,
    Up,
    Down,
    Run,
    Eat,
    StopEating,
    Drink,
    StopDrinking,
    PickUp,
    Drop,
    Heal,
    Pause,
    // The panels' buttons (PanelStyle picks them by the button's words).
    Play,
    Home,
    Restart,
    Gear,
    Film,
};

// Every icon but None, in a fixed order (the atlas keeps them by it).
const std::vector<HudIcon>& all_hud_icons();
// The icons of the panels' and menus' buttons (play, home, restart, settings, video).
const std::vector<HudIcon>& all_panel_icons();
std::string_view icon_name(HudIcon icon);

// The icon a game HUD control shows, by the object's name ("attack_button", "run", "up"...);
// None for a control drawn with its label only (a panel's buttons, the partner's).
HudIcon icon_for(std::string_view name);
HudIcon icon_for(const GameObject& obj);

// The icon's coverage on a square of `size` pixels, row by row from the top, 0 (clear) to 255
// (covered). The picture keeps a margin of an eighth of the size on every side.
std::vector<std::uint8_t> paint_icon(HudIcon icon, int size);

}  // namespace sk::client
