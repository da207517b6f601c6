#pragma once
// Draws the screen widgets, the floating damage numbers and the placeholder ads with Dear
// ImGui's draw lists, over the 3D view. It only reads the World; clicks go through
// GameWindow, which calls the widgets' own entry points.
#include <vector>

#include "client/HudLayout.h"
#include "client/SceneView.h"

struct ImDrawList;
struct ImFont;

namespace sk {
class World;
}

namespace sk::client {

class Hud {
public:
    // `font` draws every text (sized per widget); null uses ImGui's default font.
    explicit Hud(ImFont* font) : font_(font) {}

    // Lays out and draws this frame's widgets on a screen of `screen` points. `hover` is the
    // pointer, `pressed` the widget held down (drawn darker).
    void draw(World& world, const SceneFrame& frame, Vec2 screen, Vec2 hover, const Component* pressed,
              ImDrawList* dl);
    // The boxes drawn last frame: what the player clicked on.
    const std::vector<WidgetBox>& boxes() const { return boxes_; }

private:
    void draw_widget(const WidgetBox& w, Vec2 hover, const Component* pressed, ImDrawList* dl);
    void draw_text(ImDrawList* dl, Box box, const char* text, float size, unsigned colour, bool centre, bool wrap);

    ImFont* font_;
    std::vector<WidgetBox> boxes_;
};

}  // namespace sk::client
