// The controls card: its rows come from the window's key tables, it opens by itself only on a
// player's first entry to Level 1, closing it remembers that, and the menu's Controls button
// opens it again.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <string>

#include "client/Controls.h"
#include "client/ControlsHint.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

void load_scene(test::TestWorld& tw, int index) {
    tw->load_scene_now(tw->loader().load_file(*scene_path_for_index(index)), index);
    tw.step();
}

TEST(ControlsHint, RowsShowTheKeysTheTablesBind) {
    struct Case {
        const char* control;
        const char* key;
    };
    const KeyBindings defaults;
    const Case cases[] = {{"attack_button", "J"}, {"run_button", "Shift"},
                          {"up_button", "Space"}, {"down_button", "Ctrl"},
                          {"pause", "Esc"},       {"no_such_control", ""}};
    for (const Case& c : cases) EXPECT_EQ(bound_key(c.control, defaults), c.key) << c.control;

    const auto has_row = [](const std::vector<HelpRow>& rows, const std::string& input,
                            const std::string& action) {
        for (const HelpRow& r : rows)
            if (r.input == input && r.action == action) return true;
        return false;
    };
    const auto keys = help_rows(InputKind::Keyboard, defaults);
    EXPECT_TRUE(has_row(keys, "J", "Attack"));
    EXPECT_TRUE(has_row(keys, "F", "Take off / land"));
    EXPECT_TRUE(has_row(keys, "F1", "This help"));
    EXPECT_TRUE(has_row(keys, "WASD / arrows", "Move, or fly"));
    // A remapped key is what the card shows.
    KeyBindings remapped;
    remapped.set(KeyBindings::find("attack"), "L");
    EXPECT_TRUE(has_row(help_rows(InputKind::Keyboard, remapped), "L", "Attack"));
    EXPECT_FALSE(has_row(help_rows(InputKind::Keyboard, remapped), "J", "Attack"));
    // The pad rows follow the chosen face-button layout.
    const auto pad = help_rows(InputKind::Gamepad, defaults);
    EXPECT_TRUE(has_row(pad, "X", "Attack"));
    EXPECT_TRUE(has_row(pad, "A", "Take off / land"));
    // The menus' focus keys and buttons are on the card too.
    EXPECT_TRUE(has_row(keys, "Arrows, Tab, Enter", "Menus: move, choose"));
    EXPECT_TRUE(has_row(pad, "D-pad, A, B", "Menus: move, choose, back"));
    const auto swapped = help_rows(InputKind::Gamepad, defaults, true);
    EXPECT_TRUE(has_row(swapped, "A", "Attack"));
    EXPECT_TRUE(has_row(swapped, "X", "Take off / land"));
    EXPECT_TRUE(has_row(help_rows(InputKind::Gamepad, defaults, false, true), "Right stick",
                        "Move, or fly"));
    EXPECT_FALSE(help_rows(InputKind::Touch, defaults).empty());
    for (const char* k : {"keyboard", "gamepad", "touch"})
        EXPECT_STREQ(input_kind_name(*parse_input_kind(k)), k);
    EXPECT_FALSE(parse_input_kind("mouse"));
}

TEST(ControlsHint, OpensOnceOnAFirstEntryToLevelOneAndClosingRemembersIt) {
    struct Case {
        bool first_run, remember;
        int level;
        bool seen;
        bool opens;
    };
    const Case cases[] = {
        {true, true, 0, false, true},     // a new player in Level 1
        {true, true, 0, true, false},     // seen before
        {true, true, 3, false, false},    // a later level
        {false, false, 0, false, false},  // a scripted run that did not ask
        {true, false, 0, false, true},    // a scripted run that asked: shown, not remembered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first run " << c.first_run << " level " << c.level << " seen " << c.seen);
        test::TestWorld tw{0.1};
        tw.prefs().set_string("playerName", "Ada");
        tw.prefs().set_int("Screen_on", 1);
        tw.prefs().set_int("levelload", c.level);
        if (c.seen) tw.prefs().set_int(std::string(kControlsHintPref), 1);
        ControlsHint hint(c.first_run, c.remember);
        load_scene(tw, 1);
        hint.update(*tw.operator->());
        EXPECT_EQ(hint.open(), c.opens);
        tw.step(10);
        hint.update(*tw.operator->());
        EXPECT_EQ(hint.open(), c.opens) << "it stays until closed";
        hint.close(*tw.operator->());
        EXPECT_FALSE(hint.open());
        EXPECT_EQ(tw.prefs().get_int(std::string(kControlsHintPref)) == 1,
                  c.seen || (c.opens && c.remember));
        // Back in Level 1 (a reload after a fall): not again once remembered.
        load_scene(tw, 1);
        hint.update(*tw.operator->());
        EXPECT_EQ(hint.open(), c.opens && !c.remember);
    }
}

TEST(ControlsHint, TheMenusControlsButtonOpensItAnyTime) {
    test::TestWorld tw{0.1};
    tw.prefs().set_string("playerName", "Ada");
    tw.prefs().set_int("Screen_on", 1);
    tw.prefs().set_int(std::string(kControlsHintPref), 1);
    ControlsHint hint(true, true);
    load_scene(tw, 0);
    tw.step(30);
    hint.update(*tw.operator->());
    EXPECT_FALSE(hint.open());
    GameObject* o = tw.obj("controls_button");
    ASSERT_NE(o, nullptr);
    for (GameObject* g = o; g; g = g->parent()) g->set_active(true);
    ASSERT_TRUE(o->get_component<Button>()->click());
    tw.step();
    hint.update(*tw.operator->());
    EXPECT_TRUE(hint.open());
    hint.close(*tw.operator->());
    tw.step(5);
    hint.update(*tw.operator->());
    EXPECT_FALSE(hint.open()) << "one click, one opening";
}

}  // namespace
}  // namespace sk::client
#endif
