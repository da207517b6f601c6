// The autopilot's keyboard hand: each operation becomes the key that reaches the very button the
// bot means, hold buttons follow their keys, and the stick's 8 key directions add up over frames
// to the deflection wanted.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/autopilot/KeyboardHand.h"
#include "client/Controls.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"

namespace sk::autopilot {
namespace {

// Every button sets the slider to its own number, so a click shows which button it reached.
constexpr const char* kScene = R"({"objects": [{"id": "hud", "children": [
    {"id": "volume", "components": [{"type": "Slider", "value": 0, "max_value": 10}]},
    {"id": "pick", "active": false, "components": [{"type": "Button",
        "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [1]}]}]},
    {"id": "drop", "components": [{"type": "Button",
        "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [1]}]}]},
    {"id": "play", "components": [{"type": "Button",
        "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [2]}]}]},
    {"id": "next", "components": [{"type": "Button",
        "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [3]}]}]},
    {"id": "louder", "components": [{"type": "Button",
        "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [4]}]}]},
    {"id": "run", "components": [{"type": "HoldButton"}]},
    {"id": "joystick", "components": [{"type": "VirtualJoystick", "dead_zone": 0.1}]}
]}]})";

struct Keys {
    std::vector<std::pair<std::string, bool>> events;
    std::set<std::string> down;
    KeyboardHand::PushKey push() {
        return [this](std::string_view k, bool d) {
            events.emplace_back(std::string(k), d);
            if (d)
                down.emplace(k);
            else
                down.erase(std::string(k));
        };
    }
    // The stick the window makes of the movement keys held.
    Vec2 stick() const {
        return client::keys_to_stick(down.count("Up"), down.count("Down"), down.count("Left"),
                                     down.count("Right"));
    }
};

class KeyboardHandTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw.load_json(kScene);
        tw.step();
    }
    test::TestWorld tw;
    Keys keys;
    KeyboardHand hand{tw.world(), keys.push()};
};

TEST_F(KeyboardHandTest, AClickIsTheKeyThatReachesTheButtonMeant) {
    // The pair's shown half, by its key.
    EXPECT_TRUE(hand.click("Slider.set_value", 1));
    EXPECT_EQ(keys.events, (std::vector<std::pair<std::string, bool>>{{"Q", true}, {"Q", false}}));
    // Return reaches "play" first, so "next" is not a Return away: it is clicked on screen.
    keys.events.clear();
    EXPECT_TRUE(hand.click("Slider.set_value", 2));
    EXPECT_EQ(keys.events,
              (std::vector<std::pair<std::string, bool>>{{"Return", true}, {"Return", false}}));
    keys.events.clear();
    EXPECT_TRUE(hand.click("Slider.set_value", 3));
    EXPECT_TRUE(hand.click("Slider.set_value", 4));  // no key at all
    EXPECT_TRUE(keys.events.empty());
    EXPECT_FLOAT_EQ(tw.obj("hud/volume")->get_component<Slider>()->value(), 4.0f);
    EXPECT_EQ(hand.screen_clicks().size(), 2u);
    EXPECT_EQ(hand.screen_clicks_in_game(), 0u);  // not the game scene
    EXPECT_NE(hand.summary().find("Slider.set_value(3) x1"), std::string::npos) << hand.summary();
    // Nothing bound to it on screen: nothing pressed.
    EXPECT_FALSE(hand.click("Slider.set_value", 9));
    EXPECT_EQ(hand.key_presses(), 2u);
}

TEST_F(KeyboardHandTest, AHoldButtonFollowsItsKeyAndIsPressedAgainOnceLetGo) {
    auto* run = tw.obj("hud/run")->get_component<HoldButton>();
    hand.hold(run, true);
    hand.hold(run, true);  // the press is on its way
    hand.frame_done();
    EXPECT_EQ(keys.events, (std::vector<std::pair<std::string, bool>>{{"Left Shift", true}}));
    // The button let go meanwhile (hidden and shown again): the key goes up and down again.
    keys.events.clear();
    hand.hold(run, true);
    EXPECT_EQ(keys.events, (std::vector<std::pair<std::string, bool>>{{"Left Shift", false},
                                                                      {"Left Shift", true}}));
    run->press();
    hand.frame_done();
    keys.events.clear();
    hand.hold(run, true);
    EXPECT_TRUE(keys.events.empty());
    hand.hold(run, false);
    EXPECT_EQ(keys.events, (std::vector<std::pair<std::string, bool>>{{"Left Shift", false}}));
}

TEST_F(KeyboardHandTest, TheSticksKeysAddUpOverFramesToTheDeflectionWanted) {
    auto* js = tw.obj("hud/joystick")->get_component<VirtualJoystick>();
    const struct {
        Vec2 wanted;
        float length;  // of the mean of the keys' sticks, as the game reads a stick
        float degrees;
    } cases[] = {
        {{0.0f, 1.0f}, 1.0f, 90.0f},                         // one key, held
        {{std::cos(0.35f), std::sin(0.35f)}, 0.9f, 20.05f},  // between two keys: alternating
        {{-0.2f, 0.0f}, (0.2f - 0.1f) / 0.9f, 180.0f},       // a light push: a tap now and then
        {{0.05f, 0.0f}, 0.0f, 0.0f},                         // inside the dead zone
    };
    for (const auto& c : cases) {
        Vec2 sum{0.0f};
        constexpr int kFrames = 180;
        for (int f = 0; f < kFrames; ++f) {
            hand.stick(js, c.wanted);
            hand.frame_done();
            sum += keys.stick();
        }
        const Vec2 mean = sum / static_cast<float>(kFrames);
        EXPECT_NEAR(glm::length(mean), c.length, 0.03f) << c.wanted.x << ", " << c.wanted.y;
        if (c.length > 0.0f) {
            EXPECT_NEAR(glm::degrees(std::atan2(mean.y, mean.x)), c.degrees, 3.0f)
                << c.wanted.x << ", " << c.wanted.y;
        }
        hand.release(js);
        hand.frame_done();
        EXPECT_TRUE(keys.down.empty());
    }
    // Letting go of a stick a scene change took away lets go of the keys all the same.
    hand.stick(js, Vec2(1.0f, 0.0f));
    hand.frame_done();
    EXPECT_EQ(keys.down, std::set<std::string>{"Right"});
    hand.release(nullptr);
    hand.frame_done();
    EXPECT_TRUE(keys.down.empty());
}

}  // namespace
}  // namespace sk::autopilot
#endif
