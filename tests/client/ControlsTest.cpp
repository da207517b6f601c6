// Keys click the on-screen buttons by id or name: the one showing of a pair, never a hidden or
// disabled one.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>

#include "client/Controls.h"
#include "client/HudLayout.h"
#include "platform/input/HoldButton.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

// Each key goes through two steps, as a key press would: its row in key_clicks() gives a list of
// names, and find_button picks from the loaded objects the one that can be clicked now.
TEST(ClientControls, AKeyClicksTheButtonThatIsShowing) {
    test::TestWorld tw;
    // One object for each case: a hidden eat beside a showing eat_off, a button that is not
    // interactable, one whose id differs from its name, and a HoldButton, which has its own
    // lookup.
    tw.load_json(R"({"objects": [{"id": "hud", "children": [
        {"id": "eat", "active": false, "components": [{"type": "Button"}]},
        {"id": "eat_off", "components": [{"type": "Button"}]},
        {"id": "attack_button", "components": [{"type": "Button", "interactable": false}]},
        {"id": "fly", "name": "fly_button", "components": [{"type": "Button"}]},
        {"id": "up", "components": [{"type": "HoldButton"}]}
    ]}]})");
    tw.step();
    // Null means either that the table has no row for the key or that find_button found nothing to
    // click.
    auto key = [&](std::string_view k) -> Button* {
        const auto& t = key_clicks();
        const auto it =
            std::find_if(t.begin(), t.end(), [&](const KeyClick& c) { return c.key == k; });
        return it == t.end() ? nullptr : find_button(tw.world(), it->names);
    };
    ASSERT_NE(key("E"), nullptr);
    EXPECT_EQ(key("E")->game_object().id(), "hud/eat_off");
    EXPECT_EQ(key("J"), nullptr);                        // not interactable
    EXPECT_EQ(key("F")->game_object().id(), "hud/fly");  // by name
    // No object here is called up_button, so the lookup has to go on to the second name.
    ASSERT_NE(find_hold_button(tw.world(), {"up_button", "up"}), nullptr);

    // eat_off stays active, so both of the pair now show and eat has to win.
    tw.obj("hud/eat")->set_active(true);
    EXPECT_EQ(key("E")->game_object().id(), "hud/eat");
}

TEST(ClientControls, MovementKeysMakeAStickInsideTheUnitDisc) {
    // The flags are up, down, left, right; up is +y and left is -x.
    EXPECT_EQ(keys_to_stick(true, false, false, false), Vec2(0, 1));
    EXPECT_EQ(keys_to_stick(false, false, true, false), Vec2(-1, 0));
    EXPECT_EQ(keys_to_stick(true, true, false, false), Vec2(0, 0));  // both ways cancel
    // Up and right together would add to (1, 1), about 1.41 long; scaled to length 1, each part is
    // about 0.71, so a diagonal is no faster than a straight move.
    const Vec2 diag = keys_to_stick(true, false, false, true);
    EXPECT_NEAR(glm::length(diag), 1.0f, 1e-6f);
    EXPECT_GT(diag.x, 0.0f);
}

TEST(ClientControls, TouchControlsGiveWayToKeyHintsOnAKeyAndComeBackOnATouch) {
    test::TestWorld tw;
    tw.load_json(R"({"objects": [{"id": "hud", "children": [
        {"id": "joystick", "components": [{"type": "Image"}, {"type": "VirtualJoystick"}]},
        {"id": "run", "components": [{"type": "HoldButton", "label": "Run"}]},
        {"id": "up", "components": [{"type": "HoldButton"}]},
        {"id": "down", "components": [{"type": "HoldButton"}]},
        {"id": "attack_button", "components": [{"type": "Button", "label": "Attack"}],
         "children": [{"id": "fill", "components": [{"type": "Image", "fill": 0.5}]}]},
        {"id": "eat_off", "components": [{"type": "Button"}]},
        {"id": "pause", "components": [{"type": "Button"}]},
        {"id": "next", "components": [{"type": "Button"}]},
        {"id": "coins", "components": [{"type": "Image"}]}
    ]}]})");
    tw.step();
    struct Case {
        const char* id;
        // The joystick object carries both an Image and a VirtualJoystick, so an id alone would
        // not tell its two boxes apart.
        WidgetKind kind;
        bool touch;
        const char* hint;
    };
    // Panels' buttons (Esc, Return) and plain pictures stay as they are.
    const Case cases[] = {
        {"hud/joystick", WidgetKind::Joystick, true, ""},
        {"hud/joystick", WidgetKind::Image, true, ""},
        {"hud/run", WidgetKind::HoldButton, true, "Shift"},
        {"hud/up", WidgetKind::HoldButton, true, "Space"},
        {"hud/down", WidgetKind::HoldButton, true, "Ctrl"},
        {"hud/attack_button", WidgetKind::Button, true, "J"},
        {"hud/attack_button/fill", WidgetKind::Image, true, ""},
        {"hud/eat_off", WidgetKind::Button, true, "E"},
        {"hud/pause", WidgetKind::Button, false, ""},
        {"hud/next", WidgetKind::Button, false, ""},
        {"hud/coins", WidgetKind::Image, false, ""},
    };
    const auto boxes = layout_widgets(tw.world(), {1280, 720}, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const WidgetBox& b) {
            return b.object.get()->id() == c.id && b.kind == c.kind;
        });
        // Stops the test here if the widget has no box, since the next line dereferences the
        // iterator.
        ASSERT_NE(it, boxes.end());
        EXPECT_EQ(it->touch, c.touch);
        // Hints are compared for the two button kinds only; the empty hint in the picture and
        // joystick rows is not checked.
        if (c.kind != WidgetKind::Image && c.kind != WidgetKind::Joystick) {
            EXPECT_EQ(key_hint(*tw.obj(c.id)), c.hint);
        }
    }

    ControlMode mode;
    EXPECT_FALSE(mode.keys) << "a window opens with its touch controls";
    mode.on_key();
    EXPECT_TRUE(mode.keys);
    // A second key press must leave the mode as it is: on_key sets the flag and does not toggle
    // it.
    mode.on_key();
    EXPECT_TRUE(mode.keys);
    mode.on_pointer_on_control();
    EXPECT_FALSE(mode.keys) << "a touch on a control brings them back";
}

}  // namespace
}  // namespace sk::client
#endif
