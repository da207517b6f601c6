// Where widgets land on the window: by their RectTransform (flipped to a top-left origin), or by
// the fallback layout; and which one a click reaches.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include "client/HudLayout.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

struct HudLayoutTest : testing::Test {
    test::TestWorld tw;
    std::vector<WidgetBox> boxes;

    void lay_out(const std::string& json, Vec2 screen = {1280, 720}) {
        tw.load_json(json);
        tw.step();
        boxes = layout_widgets(tw.world(), screen, nullptr);
    }
    const WidgetBox* box(const std::string& id, WidgetKind kind) const {
        for (const WidgetBox& b : boxes)
            if (b.object.get() && b.object.get()->id() == id && b.kind == kind) return &b;
        return nullptr;
    }
};

TEST_F(HudLayoutTest, ARectTransformPlacesTheWidgetWithTheOriginTopLeft) {
    // Anchored to the top-left corner, 20 px in and 30 px down, 200 x 40, pivot top-left.
    lay_out(R"({"objects": [{"id": "bar", "components": [
        {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
         "position": [20, -30], "size": [200, 40]},
        {"type": "Image", "fill": 0.5}]}]})",
            {2560, 1440});
    const WidgetBox* b = box("bar", WidgetKind::Image);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->placed);
    // Twice the reference height: every reference pixel is two.
    EXPECT_EQ(b->box.min, Vec2(40, 60));
    EXPECT_EQ(b->box.max, Vec2(440, 140));
}

TEST_F(HudLayoutTest, FallbackButtonsFillAGridAndTheirImagesLieOnThem) {
    lay_out(R"({"objects": [{"id": "hud", "children": [
        {"id": "a", "components": [{"type": "Button", "label": "A"}]},
        {"id": "b", "components": [{"type": "Button", "label": "B"}, {"type": "Image"}]},
        {"id": "c", "components": [{"type": "Button", "label": "C"}],
         "children": [{"id": "fill", "components": [{"type": "Image", "fill": 0.3}]}]},
        {"id": "d", "components": [{"type": "Button", "label": "D"}]},
        {"id": "gone", "active": false, "components": [{"type": "Button", "label": "E"}]},
        {"id": "health", "components": [{"type": "Image"}]},
        {"id": "water", "components": [{"type": "Image"}]}
    ]}]})");
    const WidgetBox *a = box("hud/a", WidgetKind::Button), *b = box("hud/b", WidgetKind::Button),
                    *c = box("hud/c", WidgetKind::Button), *d = box("hud/d", WidgetKind::Button);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(box("hud/gone", WidgetKind::Button), nullptr);
    // From the bottom-right corner leftwards, then a row up.
    EXPECT_GT(a->box.min.x, b->box.min.x);
    EXPECT_GT(b->box.min.x, c->box.min.x);
    EXPECT_LT(d->box.max.y, a->box.min.y);
    EXPECT_LE(a->box.max.x, 1280.0f);
    EXPECT_LE(a->box.max.y, 720.0f);
    // The image on the same object and the one below the button share the button's box.
    EXPECT_EQ(box("hud/b", WidgetKind::Image)->box.min, b->box.min);
    EXPECT_EQ(box("hud/c/fill", WidgetKind::Image)->box.min, c->box.min);
    // Bars stack down from the top-left without overlapping.
    const WidgetBox *h = box("hud/health", WidgetKind::Image),
                    *w = box("hud/water", WidgetKind::Image);
    ASSERT_TRUE(h && w);
    EXPECT_LT(h->box.max.y, w->box.min.y);
    EXPECT_LT(h->box.min.x, 100.0f);
}

TEST_F(HudLayoutTest, AClickReachesTheTopmostControlNotAnImage) {
    lay_out(R"({"objects": [
      {"id": "under", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [300, 300]},
        {"type": "Button", "label": "Under"}]},
      {"id": "over", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [100, 100]},
        {"type": "Button", "label": "Over"}]},
      {"id": "picture", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [50, 50]},
        {"type": "Image"}]}
    ]})");
    // Bottom-left corner of a 720-high screen: y 700 is inside all three.
    const WidgetBox* hit = widget_at(boxes, Vec2(20, 700));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object.get()->id(), "over");
    hit = widget_at(boxes, Vec2(200, 500));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object.get()->id(), "under");
    EXPECT_EQ(widget_at(boxes, Vec2(900, 100)), nullptr);
}

}  // namespace
}  // namespace sk::client
#endif
