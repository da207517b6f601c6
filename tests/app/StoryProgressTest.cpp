// How far the story has got, as the shipped scenes show it: Continue plays the saved level, the
// level screen opens only the levels reached, the pause panel skips none, and winning the last
// level turns the level-clear panel into the story's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/creatures/Ai_Enemy.h"
#include "game/levels/Levels_script.h"
#include "game/player/Player.h"
#include "game/screens/Menu_Code.h"
#include "game/screens/Play_Screen.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk {

using game::Levels_script;
using game::Menu_Code;
using game::Play_Screen;
using game::Player;
namespace {

// An index with no scene gives an empty path, which never exists on disk, so the tests' existence
// checks turn it into a skip rather than a failure.
std::filesystem::path scene(int index) {
    const auto path = scene_path_for_index(index);
    return path ? *path : std::filesystem::path();
}

// Null means either that no object has this id or that the object has no Button. Most callers
// click through the result at once, so their ids must name real buttons in the loaded scene.
Button* button(test::TestWorld& tw, const std::string& id) {
    GameObject* o = tw.obj(id);
    return o != nullptr ? o->get_component<Button>() : nullptr;
}

// The menu of a player who has named themselves, on the main screen.
void open_main_screen(test::TestWorld& tw) {
    // Set before the load, so the scene already finds it when it starts.
    tw.prefs().set_int("Screen_on", 1);
    tw.load(scene(0));
    tw.step(500);
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // statement.
    ASSERT_EQ(Menu_Code::Number, 2);
}

TEST(StoryProgress, ContinuePlaysTheSavedLevelAndOnlyLevelsReachedCanBeChosen) {
    if (!std::filesystem::exists(scene(0))) GTEST_SKIP() << "no menu scene";
    struct Case {
        int saved;  // "levelload"; absent for -1
        int open;   // levels open on the level screen
    };
    // The saved value counts from 0 and the buttons from 1, so saved 4 opens level_1 to level_5.
    // Both 9 and 10 open ten, because there is no eleventh level to open.
    const Case cases[] = {{-1, 1}, {0, 1}, {4, 5}, {9, 10}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("levelload " + std::to_string(c.saved));
        test::TestWorld tw;
        // With -1 the key is left unset, a different start from a stored 0, though both must open
        // just the first level.
        if (c.saved >= 0) tw.prefs().set_int("levelload", c.saved);
        open_main_screen(tw);

        ASSERT_TRUE(button(tw, "play_button")->click());
        tw.step();
        ASSERT_EQ(Menu_Code::Number, 4);
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE("Level " + std::to_string(n));
            Button* b = button(tw, "level_" + std::to_string(n));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->interactable, n <= c.open);
            // A missing lock label is accepted for level 1 alone, which is open in every case.
            if (GameObject* lock = tw.obj("level_" + std::to_string(n) + "_lock"))
                EXPECT_EQ(lock->active_in_hierarchy(), n > c.open);
            else
                EXPECT_EQ(n, 1) << "every level but the first has a lock label";
        }
        // A locked level cannot be started, whatever the pointer does.
        if (c.open < 10) {
            // The first locked button is the one after the last open level: level_6 for saved 4.
            // The cases with all ten open have no such button and skip this part.
            EXPECT_FALSE(button(tw, "level_" + std::to_string(c.open + 1))->click());
            tw.step();
            EXPECT_EQ(Menu_Code::Number, 4);
            // The refused click must leave the saved level as it was; with nothing saved it reads
            // as 0.
            EXPECT_EQ(tw.prefs().get_int("levelload"), c.saved < 0 ? 0 : c.saved);
        }

        ASSERT_TRUE(button(tw, "level_back")->click());
        tw.step();
        ASSERT_TRUE(button(tw, "continue_button")->click());
        // The game scene does not open on the click itself, so many frames pass before the Player
        // is looked for.
        tw.step(520);
        ASSERT_NE(tw.find<Player>(), nullptr) << "Continue opened the game scene";
        tw.step();
        const int level = c.saved < 0 ? 0 : c.saved;
        EXPECT_EQ(tw.prefs().get_int("levelload"), level) << "Continue keeps the saved level";
        // A saved 10 lies past the last group, so there is no matching level object to look for.
        if (level < 10) {
            EXPECT_EQ(Play_Screen::Number, 3);
            // Group 0 is the object level_1, so saved 4 must leave level_5 as the one active group
            // among the ten.
            for (int group = 0; group < 10; ++group)
                EXPECT_EQ(tw.obj("level_" + std::to_string(group + 1))->active_self(),
                          group == level);
        }
    }
}

TEST(StoryProgress, ThePausePanelSkipsNoLevel) {
    if (!std::filesystem::exists(scene(1))) GTEST_SKIP() << "no game scene";
    test::TestWorld tw;
    tw.prefs().set_int("levelload", 4);
    tw.load(scene(1));
    tw.step();
    // The level's objective is dismissed first, and only then is the pause button pressed.
    ASSERT_TRUE(button(tw, "objective_play")->click());
    tw.step();
    ASSERT_TRUE(button(tw, "pause")->click());
    tw.step();
    GameObject* pause = tw.obj("pause_panel");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->active_in_hierarchy());
    int controls = 0;
    // The bindings of every button found in the world are checked, not just those on the pause
    // panel, so a level-skipping call elsewhere in the scene fails too.
    for (Button* b : tw.world().components_of_type<Button>()) {
        for (const Binding& bind : b->on_click) {
            EXPECT_NE(bind.call, "Play_Screen.plus") << b->game_object().name();
            EXPECT_NE(bind.call, "Play_Screen.minus") << b->game_object().name();
            EXPECT_NE(bind.call, "Menu_Code.Lvl_Load") << b->game_object().name();
        }
        // Climbs from the button's own object to the root; a button is counted once if the panel
        // is on that path.
        for (const GameObject* p = &b->game_object(); p != nullptr; p = p->parent())
            if (p == pause) ++controls;
    }
    // Without this, a panel stripped of all its buttons would pass the checks above.
    EXPECT_GE(controls, 2) << "the pause panel still has its own controls";
    EXPECT_EQ(tw.prefs().get_int("levelload"), 4);
}

TEST(StoryProgress, WinningTheLastLevelShowsTheStorysEndWithAWayToPlayItAgain) {
    if (!std::filesystem::exists(scene(1))) GTEST_SKIP() << "no game scene";
    // Saved 8 is an ordinary win and moves to 9; saved 9 is the last level and moves to 10. The
    // first shows that the story's end stays hidden until then.
    for (const int saved : {8, 9}) {
        SCOPED_TRACE("won from levelload " + std::to_string(saved));
        test::TestWorld tw;
        tw.prefs().set_int("levelload", saved);
        tw.load(scene(1));
        tw.step();
        ASSERT_TRUE(button(tw, "objective_play")->click());
        tw.step();
        auto* script = tw.find<Levels_script>();
        ASSERT_NE(script, nullptr);
        // The level's enemies run down, as the player's blows would leave them.
        if (saved == 9) {
            // Saved 9 is fought against the four cheetahs and saved 8 against the two eagles. The
            // bars are left at 0.05 rather than 0, so the win itself has to come from the game
            // while time runs on.
            for (auto* e :
                 {&script->cheetah_1, &script->cheetah_2, &script->cheetah_3, &script->cheetah_4})
                e->get()->healthbar.get()->set_fill(0.05f);
        } else {
            for (auto* e : {&script->Eagle_1, &script->Eagle_2})
                e->get()->healthbar.get()->set_fill(0.05f);
        }
        tw.step_seconds(4.0);
        // The win stores the next level by itself, before any button on the panel is pressed.
        ASSERT_EQ(tw.prefs().get_int("levelload"), saved + 1);
        ASSERT_EQ(Play_Screen::Number, 4) << "the level-clear panel";
        const bool story_end = saved + 1 == 10;
        EXPECT_EQ(tw.obj("story_complete_title")->active_in_hierarchy(), story_end);
        EXPECT_EQ(tw.obj("story_complete_text")->active_in_hierarchy(), story_end);
        EXPECT_EQ(tw.obj("clear_panel_title")->active_in_hierarchy(), !story_end);
        EXPECT_EQ(tw.obj("clear_panel/next")->active_in_hierarchy(), !story_end);
        // Where the next level's button was, the story's end offers it from the start.
        EXPECT_EQ(tw.obj("story_again")->active_in_hierarchy(), story_end);
        // Exactly one of story_again and restart_story shows at a time.
        EXPECT_EQ(tw.obj("restart_story")->active_in_hierarchy(), !story_end);
        if (!story_end) continue;

        ASSERT_TRUE(button(tw, "story_again")->click());
        // Read before any further step, so the click itself must have put the saved level back to
        // 0.
        EXPECT_EQ(tw.prefs().get_int("levelload"), 0);
        tw.step(2);
        EXPECT_EQ(Play_Screen::Number, 3) << "the first level's objective";
        EXPECT_TRUE(tw.obj("level_1")->active_self());
        // Checks the title's own flag, so it must really be switched off and not just hidden by an
        // inactive parent.
        EXPECT_FALSE(tw.obj("story_complete_title")->active_self());
    }
}

}  // namespace
}  // namespace sk
