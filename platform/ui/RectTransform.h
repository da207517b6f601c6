#pragma once
// Where a widget sits on the screen, as the window lays it out. Anchors are fractions of the
// screen (0,0 bottom-left, 1,1 top-right); `position` and `size` are in reference pixels of a
// 1280 x 720 screen, scaled by the window's height so 16:9 and 4:3 both read well. With equal
// anchors the widget is `size` big, its pivot at the anchor + position; with stretched anchors
// the size is the anchored span plus `size`. A widget's RectTransform is relative to the nearest
// parent that has one (the screen when none does).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

struct ScreenRect {
    Vec2 min{0.0f, 0.0f};  // bottom-left, pixels
    Vec2 max{0.0f, 0.0f};  // top-right, pixels
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class RectTransform : public Component {
public:
    static constexpr float kReferenceHeight = 720.0f;

    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};

    // This widget's rectangle inside `parent`, with reference pixels scaled by `scale`.
    ScreenRect rect_in(const ScreenRect& parent, float scale) const;
    // This widget's rectangle on a screen of `screen` pixels, through its parents' transforms.
    ScreenRect screen_rect(Vec2 screen) const;

    static void describe(TypeBuilder<RectTransform>& t) {
        t.field("anchor_min", &RectTransform::anchor_min);
        t.field("anchor_max", &RectTransform::anchor_max);
        t.field("pivot", &RectTransform::pivot);
        t.field("position", &RectTransform::position);
        t.field("size", &RectTransform::size);
    }
};

}  // namespace sk
