#pragma once
// How the panels, menus and the minimap look, as data the HUD draws from: which of a panel's
// buttons is the one a player is meant to press (bright, in the accent colour) and which are
// the quieter ways out, the icon that goes before a button's words, and the muted colours the
// minimap paints the ground in. No drawing, so it is tested headless.
#include <string_view>

#include "client/HudIcons.h"
#include "platform/core/Math.h"

namespace sk::client {

struct PanelButtonLook {
    bool primary = false;              // the action the panel is for (Resume, Next, Play...)
    HudIcon icon = HudIcon::None;      // drawn before the label; None: the label alone
    Vec3 accent{0.33f, 0.78f, 0.42f};  // a primary button's fill
};

// The look of a panel or menu button, by the last part of its id ("resume", "clear_home") and
// its label ("Watch video +50").
PanelButtonLook panel_button_look(std::string_view id, std::string_view label);

// The minimap's colour of the ground `above_water` metres over the water line (below 0: water,
// darker the deeper), `up` the surface normal's y (1 flat .. 0 a wall): the same sand, grass,
// earth and rock the terrain shows, muted so the marks read over it.
Vec3 map_ground_colour(float above_water, float up);

}  // namespace sk::client
