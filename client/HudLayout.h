#pragma once
// Where each active widget of the scene sits on the window, in window points with the origin
// top-left (as Dear ImGui draws). A widget with a RectTransform goes where the transform says
// (its bottom-left rectangle flipped); one under a scene body (an enemy's health bar) floats
// over that body's place on screen; the rest get a fallback layout: bars stacked top-left, texts
// stacked at the top centre, buttons in a grid from the bottom-right corner, an image or text
// inside a button on the button, and the player's hit flash over the whole screen. Pure logic,
// so it is tested headless.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sk {
class World;
class Component;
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
    float scale = 1.0f;   // window height / 720: text sizes scale with it
};

// The widgets in drawing order (scene order: a parent under its children). `camera` may be
// null (then widgets over scene bodies are left out).
std::vector<WidgetBox> layout_widgets(World& world, Vec2 screen, const CameraView* camera);

// The topmost interactive widget (button, hold button, slider, toggle, input field, joystick)
// under `point`, or nullptr.
const WidgetBox* widget_at(const std::vector<WidgetBox>& boxes, Vec2 point);

}  // namespace sk::client
