/*
 * Turns anchors, pivot, position and size into a pixel rectangle by recursing up to the nearest
 * ancestor with a RectTransform, whose rectangle becomes the parent span.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

namespace sk {

ScreenRect RectTransform::rect_in(const ScreenRect& parent, float scale) const {
    const Vec2 span = parent.size();
    const Vec2 a0 = parent.min + span * anchor_min;
    const Vec2 a1 = parent.min + span * anchor_max;
    const Vec2 sz = (a1 - a0) + size * scale;
    const Vec2 pivot_at = a0 + (a1 - a0) * pivot + position * scale;
    ScreenRect r;
    // With the default fields in a 1280 x 720 parent at scale 1, pivot_at is (640, 360), so r runs
    // from (590, 310) to (690, 410).
    r.min = pivot_at - sz * pivot;
    r.max = r.min + sz;
    return r;
}

ScreenRect RectTransform::screen_rect(Vec2 screen) const {
    const float scale = screen.y / kReferenceHeight;
    ScreenRect parent{{0.0f, 0.0f}, screen};
    for (GameObject* p = game_object().parent(); p != nullptr; p = p->parent()) {
        if (const auto* rt = p->get_component<RectTransform>()) {
            parent = rt->screen_rect(screen);
            break;
        }
    }
    return rect_in(parent, scale);
}

}  // namespace sk
