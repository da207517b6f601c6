#pragma once
// Where each active widget of the scene sits on the window, in window points with the origin
// top-left (as Dear ImGui draws). A widget with a RectTransform goes where the transform says
// (its bottom-left rectangle flipped); one under a scene body (an enemy's health bar) floats
// over that body's place on screen; the rest get a fallback layout: bars stacked top-left, texts
// stacked at the top centre, buttons in a grid from the bottom-right corner, an image or text
// inside a button on the button, and the player's hit flash over the whole screen. Reference
// pixels scale by the smaller of height / 720 and width / 1280, so a tall or narrow window keeps
// the 16:9 arrangement whole instead of pushing the corners' controls into each other. On a
// portrait window that would leave the touch controls a third of their size in a thin strip, so
// there the game HUD's controls and the widgets round them take places of their own
// (portrait_places(): reference pixels of a 720 x 1280 screen, scaled by the smaller of width /
// 720 and height / 1280): the stick and run under the left thumb, attack, fire, fly and up / down
// stacked under the right, eat / drink / pick up in columns at the edges above them, the middle
// left clear for the animal. Of a pair of buttons for one
// action only the one that applies is laid out, in the first one's place. Pure logic, so it is
// tested headless.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sk {
class World;
class Component;
class GameObject;
}  // namespace sk

namespace sk::client {

struct CameraView;

struct Box {
    Vec2 min{0.0f};  // top-left
    Vec2 max{0.0f};  // bottom-right
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

enum class WidgetKind { Image, Text, Button, Slider, Toggle, InputField, Joystick, HoldButton };

struct WidgetBox {
    WidgetKind kind = WidgetKind::Image;
    Component* widget = nullptr;
    ObjRef object;
    Box box;
    bool placed = false;  // from a RectTransform (not the fallback)
    bool world = false;   // floats over a scene body
    float scale = 1.0f;   // hud_scale: text sizes scale with it
    bool touch = false;   // part of an on-screen touch control (gives way to key hints)
};

// Window points per reference pixel on a screen of `screen` points.
float hud_scale(Vec2 screen);

// A game HUD widget's place on a portrait window (taller than wide), by the id's last segment
// among the children of the object "hud": as a
// RectTransform with equal anchors, in reference pixels of a 720 x 1280 screen.
struct PortraitPlace {
    std::string_view id;
    Vec2 anchor;
    Vec2 pivot;
    Vec2 position;
    Vec2 size;
};
const std::vector<PortraitPlace>& portrait_places();
bool is_portrait(Vec2 screen);
// Window points per reference pixel of the portrait places.
float portrait_scale(Vec2 screen);
// A screen's own scale (a panel's, a menu screen's: a top-level object with a RectTransform):
// on a portrait window as large as its pinned widgets fit across the width, up to the portrait
// HUD's scale, instead of the landscape scale that would leave it a third of the width; the
// landscape scale elsewhere.
float panel_scale(const GameObject& screen_root, Vec2 screen);
// The reference width a screen's pinned widgets take across, margins included.
float panel_width(const GameObject& screen_root);

// The widgets in drawing order: those over scene bodies first, then scene order (a parent under
// its children). `camera` may be null (then widgets over scene bodies are left out).
std::vector<WidgetBox> layout_widgets(World& world, Vec2 screen, const CameraView* camera);

// A label fitted into a box: the largest size up to the one asked for at which the text fits,
// broken into lines at spaces when one line is too wide (a single word is never split).
struct FittedLabel {
    float size = 0.0f;
    std::vector<std::string> lines;
};
// The width and height of one line of text at a size.
using MeasureText = std::function<Vec2(std::string_view, float)>;
FittedLabel fit_label(std::string_view text, Vec2 room, float size, const MeasureText& measure);

// The topmost interactive widget (button, hold button, slider, toggle, input field, joystick)
// under `point`, or nullptr.
const WidgetBox* widget_at(const std::vector<WidgetBox>& boxes, Vec2 point);

}  // namespace sk::client
