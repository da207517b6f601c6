#pragma once
// Draws the screen widgets, the floating damage numbers and the placeholder ads with Dear
// ImGui's draw lists, over the 3D view. It only reads the World; clicks go through
// GameWindow, which calls the widgets' own entry points.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/AdFeedback.h"
#include "client/AdView.h"
#include "client/HudIcons.h"
#include "client/HudLayout.h"
#include "client/SceneView.h"

struct ImDrawList;
struct ImFont;

namespace sk {
class World;
class Image;
class Toggle;
}  // namespace sk

namespace sk::client {

struct Settings;
class IconAtlas;
class SceneRenderer;

// What the window tells the HUD about the pointer and the keyboard focus.
struct HudInput {
    Vec2 hover{-1.0f, -1.0f};
    const Component* pressed = nullptr;  // the widget held down (drawn pressed)
    const Component* focused = nullptr;  // the input field being typed into
    const Component* ring = nullptr;     // the menu control with the keyboard / pad focus
    bool caret = true;                   // the blinking caret's phase
    // The keyboard or a gamepad is in use: touch controls give way to small key hints.
    bool key_hints = false;
};

class Hud {
public:
    // `font` draws every text (sized per widget); null uses ImGui's default font.
    explicit Hud(ImFont* font) : font_(font) {}
    // The player's settings the HUD follows (text size, bar style, the keys for hints); null: the
    // defaults. Kept by the caller.
    void set_settings(const Settings* s) { settings_ = s; }
    // The touch buttons' icons; null (or not built) draws the buttons with their labels only.
    void set_icons(const IconAtlas* icons) { icons_ = icons; }
    // The ground the minimap paints under its marks; null: a plain map.
    void set_ground(const SceneRenderer* ground) { ground_ = ground; }

    // Lays out and draws this frame's widgets on a screen of `screen` points.
    void draw(World& world, const SceneFrame& frame, Vec2 screen, const HudInput& in,
              ImDrawList* dl);
    // The boxes drawn last frame: what the player clicked on.
    const std::vector<WidgetBox>& boxes() const { return boxes_; }

    // The simulated networks' banners as drawn last frame, and the shown ad's close box.
    struct AdBox {
        std::uint64_t banner = 0;  // 0: the shown ad's close box
        Box box;
    };
    const std::vector<AdBox>& ad_boxes() const { return ad_boxes_; }
    // A full-screen ad covers everything: no widget under it takes a click.
    bool ad_showing() const { return ad_showing_; }

private:
    void draw_widget(const WidgetBox& w, const HudInput& in, ImDrawList* dl);
    // A game HUD control with an icon: a translucent disc (a pill when its place is wide) in the
    // action's colour, the icon and a small label; pressed, disabled and cooling down each look
    // their own. `cooldown` is how far the control's fill has come back, below 0 when it has none.
    void draw_round_control(const WidgetBox& w, HudIcon icon, bool live, bool down, bool over,
                            float cooldown, ImDrawList* dl);
    void draw_joystick(const WidgetBox& w, ImDrawList* dl);
    // The keyboard / gamepad focus ring round a menu's control (MenuFocus).
    void draw_focus_ring(const Component* ring, ImDrawList* dl);
    // A choice's mark (the name screen's "male_mark") as a rim and a check on the button it
    // marks, instead of a square beside it.
    void draw_marks(ImDrawList* dl);
    void draw_ads(World& world, Vec2 screen, Vec2 hover, ImDrawList* dl);
    // A screen's dimmed backdrop with a title (the pause panel, the menu's screens): a card
    // behind what it holds, with a soft shadow and a header band for the title; the level-clear
    // panel's band is a gold ribbon under a row of stars.
    void draw_panel_card(const WidgetBox& panel, ImDrawList* dl);
    // A panel's or menu's worded button: a glass pill, the panel's main action in its accent
    // colour (PanelStyle), an icon before the label where one fits; pressed, hovered and
    // disabled each look their own.
    void draw_panel_button(const WidgetBox& w, bool live, bool down, bool over, ImDrawList* dl);
    void draw_minimap(World& world, Box box, float scale, ImDrawList* dl);
    void draw_text(ImDrawList* dl, Box box, const char* text, float size, unsigned colour,
                   bool centre, bool wrap);
    // `text` centred in `box`, shrunk and broken into lines until it fits.
    void draw_label(ImDrawList* dl, Box box, const std::string& text, float size, unsigned colour);
    // A touch control's key hint ("E Eat") in the control's place, while keys are in use.
    void draw_hint(const WidgetBox& w, ImDrawList* dl);
    // The shop's card for the character on show and the owned / chosen / price tags on the
    // buttons that pick one (ShopView), while the character screen is up.
    void draw_shop(World& world, Vec2 screen, ImDrawList* dl);
    // A short message in a box over the lower middle of the screen, fading at its end.
    void draw_notice(std::string_view text, float age, Vec2 screen, ImDrawList* dl);

    float text_scale() const;

    ImFont* font_;
    const Settings* settings_ = nullptr;
    const IconAtlas* icons_ = nullptr;
    const SceneRenderer* ground_ = nullptr;
    std::vector<WidgetBox> boxes_;
    std::unordered_map<const Image*, const Toggle*> toggle_of_;
    std::vector<AdBox> ad_boxes_;
    bool ad_showing_ = false;
    AdView ad_view_;
    AdFeedback ad_feedback_;
    World* world_ = nullptr;
    // The damage numbers' boxes this frame, kept to reuse their storage.
    std::vector<Box> label_boxes_;
    std::vector<const FloatingText*> label_texts_;
    std::vector<float> label_alpha_;
};

}  // namespace sk::client
