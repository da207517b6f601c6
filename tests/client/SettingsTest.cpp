// The window's settings live in the store under keys of their own: what is saved reads back the
// same after the store is reopened, and a value the window cannot use reads as the default with
// one warning naming the key. Key remapping drives the very controls the default keys drove, and
// a key bound twice is a conflict on both actions.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "client/Controls.h"
#include "client/KeyActions.h"
#include "client/Settings.h"
#include "platform/input/HoldButton.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"
#include "tests/app/AppTestSupport.h"

namespace sk::client {
namespace {

std::size_t action(std::string_view id) {
    const std::size_t i = KeyBindings::find(id);
    EXPECT_LT(i, key_actions().size()) << id;
    return i;
}

std::size_t count_lines(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

TEST(ClientSettings, WhatIsSavedReadsBackTheSameAfterTheStoreIsReopened) {
    test::TempDir dir;
    Settings s;
    s.music = 0.25f;
    s.sound = 0.5f;
    s.fullscreen = true;
    s.window_w = 1920;
    s.window_h = 1080;
    s.quality = "low";
    s.mouse_sensitivity = 2.0f;
    s.invert_y = true;
    s.keys.set(action("attack"), "L");
    s.keys.set(action("run"), "Tab");
    s.southpaw = true;
    s.pad_swapped = true;
    s.text_size = Settings::TextSize::Large;
    s.bar_patterns = true;
    s.run_toggle = true;
    s.fly_hold = true;
    s.camera_shake = false;
    ASSERT_FALSE(s == Settings()) << "every field differs from its default";
    {
        auto prefs = Prefs::open(dir.path());
        s.save(*prefs);
        ASSERT_TRUE(prefs->commit());
    }
    auto prefs = Prefs::open(dir.path());
    std::ostringstream warn;
    const Settings back = Settings::load(*prefs, warn);
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.keys.key(action("attack")), "L");
    EXPECT_EQ(warn.str(), "");
    // A store without any of them reads as the defaults, silently.
    auto empty = Prefs::in_memory();
    EXPECT_TRUE(Settings::load(*empty, warn) == Settings());
    EXPECT_EQ(warn.str(), "");
}

TEST(ClientSettings, AnUnusableStoredValueFallsBackToTheDefaultWithOneWarning) {
    struct Case {
        const char* key;
        PrefValue value;
    };
    const Case cases[] = {
        {"music", PrefValue::of_float(1.5f)},
        {"music", PrefValue::of_string("loud")},  // the wrong type
        {"fullscreen", PrefValue::of_int(2)},
        {"window_size", PrefValue::of_string("801x600")},
        {"quality", PrefValue::of_string("ultra")},
        {"mouse_sensitivity", PrefValue::of_float(9.0f)},
        {"mouse_sensitivity", PrefValue::of_int(1)},
        {"invert_y", PrefValue::of_float(1.0f)},
        {"pad_sticks", PrefValue::of_string("left-handed")},
        {"text_size", PrefValue::of_string("huge")},
        {"bar_style", PrefValue::of_string("")},
        {"run_mode", PrefValue::of_string("Toggle")},
        {"camera_shake", PrefValue::of_int(-1)},
        {"key_attack", PrefValue::of_string("")},
        {"key_attack", PrefValue::of_int(74)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto prefs = Prefs::in_memory();
        prefs->set(c.key, c.value);
        prefs->set_string("key_fire", "L");  // a good value beside the bad one is kept
        std::ostringstream warn;
        const Settings s = Settings::load(*prefs, warn);
        Settings want;
        want.keys.set(action("fire"), "L");
        EXPECT_TRUE(s == want);
        EXPECT_EQ(count_lines(warn.str()), 1u) << warn.str();
        EXPECT_NE(warn.str().find(std::string(": ") + c.key + ": "), std::string::npos)
            << warn.str();
        EXPECT_NE(warn.str().find("using the default"), std::string::npos) << warn.str();
    }
}

// Attack clicks a button bound to one operation, fire one bound to another: whatever key the
// player gives attack, pressing it reaches the same button and the same operation.
TEST(ClientSettings, ARemappedKeyDrivesTheSameControlsAsTheDefaultOne) {
    test::TestWorld tw;
    tw.load_json(R"({"objects": [{"id": "hud", "children": [
        {"id": "volume", "components": [{"type": "Slider", "value": 0, "max_value": 10}]},
        {"id": "attack_button", "components": [{"type": "Button",
            "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [5]}]}]},
        {"id": "fire_button", "components": [{"type": "Button",
            "on_click": [{"target": "hud/volume", "call": "Slider.set_value", "args": [7]}]}]},
        {"id": "run", "components": [{"type": "HoldButton"}]}
    ]}]})");
    tw.step();
    auto* volume = tw.obj("hud/volume")->get_component<Slider>();
    struct Case {
        const char* name;
        const char* attack_key;  // null: the default
        const char* pressed;
        float value;          // the slider after the press (0: no operation ran)
        std::size_t buttons;  // how many buttons the key clicked
    };
    const Case cases[] = {
        {"the default key", nullptr, "J", 5, 1},
        {"the new key", "L", "L", 5, 1},
        {"the old key, once moved", "L", "J", 0, 0},
        {"a modifier key", "Left Alt", "Left Alt", 5, 1},
        {"a key taken from fire: both", "K", "K", 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        volume->set_value(0);
        KeyBindings keys;
        if (c.attack_key) keys.set(action("attack"), c.attack_key);
        const std::vector<Button*> hit = key_buttons(tw.world(), keys, c.pressed);
        EXPECT_EQ(hit.size(), c.buttons);
        if (!hit.empty()) {
            EXPECT_EQ(hit.front()->game_object().id(), "hud/attack_button");
        }
        for (Button* b : hit) b->click();
        EXPECT_EQ(volume->value(), c.value);
    }
    // A remapped hold key holds the same button; the right-hand Shift still runs, the left one
    // no longer does.
    KeyBindings keys;
    keys.set(action("run"), "Tab");
    const auto holds = keys.holds();
    auto holder = [&](std::string_view key) {
        for (const KeyHold& h : holds)
            if (h.key == key) return find_hold_button(tw.world(), h.names);
        return static_cast<HoldButton*>(nullptr);
    };
    ASSERT_NE(holder("Tab"), nullptr);
    EXPECT_EQ(holder("Tab")->game_object().id(), "hud/run");
    EXPECT_EQ(holder("Right Shift"), holder("Tab"));
    EXPECT_EQ(holder("Left Shift"), nullptr);
}

TEST(ClientSettings, AKeyBoundTwiceIsAConflictOnBothActionsUntilOneMoves) {
    KeyBindings keys;
    EXPECT_FALSE(keys.has_conflicts()) << "the defaults have none";
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(keys.conflicts_of(i).empty()) << i;

    keys.set(action("attack"), "F");  // fly's key
    EXPECT_TRUE(keys.has_conflicts());
    EXPECT_EQ(keys.conflicts_of(action("attack")), std::vector<std::size_t>{action("fly")});
    EXPECT_EQ(keys.conflicts_of(action("fly")), std::vector<std::size_t>{action("attack")});
    EXPECT_EQ(keys.actions_of("F"), (std::vector<std::size_t>{action("fly"), action("attack")}));
    EXPECT_TRUE(keys.actions_of("J").empty());

    keys.set(action("fly"), "J");  // resolved by giving fly the key attack left
    EXPECT_FALSE(keys.has_conflicts());

    // An action bound to an arrow takes it from the stick: the arrow is no longer an
    // alternative for moving, and that is no conflict.
    keys.set(action("up"), "Up");
    EXPECT_EQ(keys.actions_of("Up"), std::vector<std::size_t>{action("up")});
    EXPECT_FALSE(keys.has_conflicts());
    EXPECT_EQ(keys.stick_keys(true)[0], "W");
    EXPECT_EQ(keys.stick_keys(true)[1], "Down");

    keys.reset();
    EXPECT_TRUE(keys == KeyBindings());
}

}  // namespace
}  // namespace sk::client
#endif
