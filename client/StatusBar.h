#pragma once
// How a status bar (health, water) is drawn: a dark track, the filled part in the bar's colour,
// its name and percentage; in the colour-blind-safe style the fill also carries a pattern of its
// own (stripes for health, dots for water) and an icon (a heart, a drop), so no bar is told
// from another, nor full from empty, by colour alone. The HUD and the Settings screen's preview
// draw bars with it.
#include "client/HudLayout.h"

struct ImDrawList;
struct ImFont;

namespace sk::client {

enum class BarKind { Other, Health, Water };

struct StatusBar {
    BarKind kind = BarKind::Other;
    float fill = 1.0f;
    unsigned colour = 0xFFFFFFFF;  // ImGui's packed colour
    float alpha = 1.0f;            // of the track
    bool patterns = false;

    // The name shown in the bar ("Health", "Water"), or null.
    const char* name() const;
    void draw(ImDrawList* dl, ImFont* font, Box box) const;
};

}  // namespace sk::client
