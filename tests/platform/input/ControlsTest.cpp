// The on-screen stick and the hold buttons: what readers see of a drag, a hold and a tap, and
// that hidden or switched-off controls do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Records, in its per-frame hook, what a reader of the button sees during the frame.
class ButtonProbe : public Component {
public:
    Ref<HoldButton> button;
    std::vector<bool> pressed;
    std::vector<bool> held;
    void update() override {
        pressed.push_back(button->pressed_this_frame());
        held.push_back(button->held());
    }
    static void describe(TypeBuilder<ButtonProbe>& t) { t.field("button", &ButtonProbe::button); }
};

constexpr const char* kScene = R"({"objects": [
    {"id": "hud", "children": [
        {"id": "stick", "components": [{"type": "VirtualJoystick", "dead_zone": 0.1}]},
        {"id": "flight", "children": [
            {"id": "up", "components": [{"type": "HoldButton", "label": "Up"}]}]}]},
    {"id": "probe", "components": [{"type": "ButtonProbe", "button": "hud/flight/up"}]}]})";

struct ControlsTest : ::testing::Test {
    test::TestWorld tw{1.0 / 60, 1, [](Registry& r) { r.add<ButtonProbe>("ButtonProbe"); }};
    VirtualJoystick* stick = nullptr;
    HoldButton* up = nullptr;
    ButtonProbe* probe = nullptr;
    void SetUp() override {
        tw.load_json(kScene);
        stick = tw.find<VirtualJoystick>();
        up = tw.find<HoldButton>();
        probe = tw.find<ButtonProbe>();
        tw.step();  // set-up frame
        probe->pressed.clear();
        probe->held.clear();
    }
};

TEST_F(ControlsTest, StickValueStaysInTheDiscWithoutTheDeadZone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 in;
        Vec2 out;
        bool held;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}, true},
        {{0.05f, -0.05f}, {0.0f, 0.0f}, true},  // inside the dead zone
        {{0.1f, 0.0f}, {0.0f, 0.0f}, true},     // on its edge
        {{0.55f, 0.0f}, {0.5f, 0.0f}, true},    // the rest of the way rescaled
        {{0.0f, 1.0f}, {0.0f, 1.0f}, true},     // full deflection reads 1
        {{-1.0f, 0.0f}, {-1.0f, 0.0f}, true},
        {{3.0f, 4.0f}, {0.6f, 0.8f}, true},  // beyond the rim: cut to it
        {{nan, 0.5f}, {0.0f, 0.0f}, false},  // a broken reading lets go
        {{std::numeric_limits<float>::infinity(), 0.0f}, {0.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        stick->set_value(c.in);
        const Vec2 v = stick->value();
        EXPECT_NEAR(v.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(v.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
        EXPECT_LE(std::sqrt(v.x * v.x + v.y * v.y), 1.0f + 1e-6f);
        EXPECT_EQ(stick->held(), c.held) << c.in.x << "," << c.in.y;
    }
    stick->set_value({0.0f, 1.0f});
    stick->release();
    EXPECT_EQ(stick->value(), Vec2(0.0f, 0.0f));
    EXPECT_FALSE(stick->held());
    // A dead zone of 1 or more must not divide by zero.
    stick->dead_zone = 1.0f;
    stick->set_value({0.0f, 1.0f});
    EXPECT_TRUE(std::isfinite(stick->value().y));
}

TEST_F(ControlsTest, HiddenStickReadsZeroAndHidingEndsTheDrag) {
    stick->set_value({0.0f, 1.0f});
    tw.obj("hud")->set_active(false);
    EXPECT_EQ(stick->value(), Vec2(0.0f, 0.0f));
    EXPECT_FALSE(stick->held());
    tw.obj("hud")->set_active(true);
    EXPECT_EQ(stick->value(), Vec2(0.0f, 0.0f));  // not resumed: the thumb must come back
    stick->set_value({0.0f, 1.0f});
    stick->set_enabled(false);
    EXPECT_EQ(stick->value(), Vec2(0.0f, 0.0f));
}

TEST_F(ControlsTest, StickAndButtonWorkThroughTheirRegisteredOperations) {
    // What scenarios and bindings use: operations by name, a [x, y] array for the stick.
    const TypeInfo* js = tw->registry().find("VirtualJoystick");
    ASSERT_NE(js, nullptr);
    js->op("set_value", 1)->bind(Json::parse("[[0.0, 1.0]]"), RefResolver::none())(*stick);
    EXPECT_EQ(stick->value(), Vec2(0.0f, 1.0f));
    js->op("release", 0)->bind(Json::array(), RefResolver::none())(*stick);
    EXPECT_EQ(stick->value(), Vec2(0.0f, 0.0f));
    const TypeInfo* hb = tw->registry().find("HoldButton");
    ASSERT_NE(hb, nullptr);
    hb->field("held")->load(*up, Json(true), RefResolver::none());
    EXPECT_TRUE(up->held());
    hb->op("release", 0)->bind(Json::array(), RefResolver::none())(*up);
    EXPECT_FALSE(up->held());
}

TEST_F(ControlsTest, HoldCountsEveryFrameAndItsPressOnlyTheFirst) {
    up->press();
    tw.step(3);
    EXPECT_EQ(probe->pressed, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(probe->held, (std::vector<bool>{true, true, true}));
    up->press();  // already down: not a second press
    tw.step();
    EXPECT_FALSE(probe->pressed.back());
    up->release();
    tw.step();
    EXPECT_FALSE(probe->held.back());
    EXPECT_EQ(up->presses(), 1u);
}

TEST_F(ControlsTest, TapBetweenFramesIsSeenInTheNextFrame) {
    up->press();
    up->release();
    tw.step(2);
    EXPECT_EQ(probe->pressed, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->held, (std::vector<bool>{false, false}));
}

TEST_F(ControlsTest, HiddenOrNonInteractableButtonIgnoresPressesAndLetsGo) {
    struct Case {
        const char* what;
        void (*off)(ControlsTest&);
        void (*on)(ControlsTest&);
    };
    const Case cases[] = {
        {"parent hidden", [](ControlsTest& t) { t.tw.obj("hud/flight")->set_active(false); },
         [](ControlsTest& t) { t.tw.obj("hud/flight")->set_active(true); }},
        {"not interactable", [](ControlsTest& t) { t.up->interactable = false; },
         [](ControlsTest& t) { t.up->interactable = true; }},
    };
    for (const auto& c : cases) {
        up->press();
        c.off(*this);
        EXPECT_FALSE(up->held()) << c.what;
        EXPECT_FALSE(up->pressed_this_frame()) << c.what;
        tw.step();
        up->press();
        EXPECT_FALSE(up->held()) << c.what;
        c.on(*this);
        tw.step();
        // Let go while off: coming back does not bring the old hold back.
        EXPECT_FALSE(up->held()) << c.what;
        EXPECT_FALSE(probe->held.back()) << c.what;
        up->press();
        EXPECT_TRUE(up->held()) << c.what;
        up->release();
        tw.step();
    }
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// A scene may start a hold button held; letting go works as for a press.
TEST(HoldButton, AHeldFieldInTheSceneStartsItHeld) {
    test::TestWorld tw;
    tw.load_json(R"({"objects": [{"id": "up", "components": [{"type": "HoldButton", "held": true},
                                                           {"type": "VirtualJoystick"}]}]})");
    tw.step();
    auto* b = tw.obj("up")->get_component<HoldButton>();
    EXPECT_TRUE(b->held());
    b->release();
    EXPECT_FALSE(b->held());
}

}  // namespace
}  // namespace sk
