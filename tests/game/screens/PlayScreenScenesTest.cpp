// The in-game screen's scene changes with the shipped scenes: reload goes through the reload
// scene and comes back to the game scene at the saved level; home opens the menu scene.
#include <gtest/gtest.h>

#include "game/levels/Levels_script.h"
#include "game/screens/Play_Screen.h"
#include "platform/core/Clock.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// Steps until the world shows scene `index` (or gives up after `frames`).
bool step_until_scene(test::TestWorld& tw, int index, int frames) {
    for (int i = 0; i < frames && tw->scene_index() != index; ++i) tw.step();
    return tw->scene_index() == index && !tw->load_error();
}

TEST(PlayScreenScenes, ReloadComesBackToTheGameSceneAtTheSavedLevel) {
    test::TestWorld tw;
    tw.prefs().set_int("levelload", 2);
    tw->load_scene(1);
    ASSERT_TRUE(step_until_scene(tw, 1, 1));
    tw.step();
    ASSERT_NE(tw->find_component<Levels_script>(), nullptr);
    EXPECT_EQ(Play_Screen::Number, 3);
    Play_Screen::Number = 2;
    tw.step(2);
    EXPECT_FLOAT_EQ(tw->clock().time_scale(), 0.0f);

    tw->find_component<Play_Screen>()->Reload_scen();
    ASSERT_TRUE(step_until_scene(tw, 2, 1));
    EXPECT_FLOAT_EQ(tw->clock().time_scale(), 1.0f);
    ASSERT_TRUE(step_until_scene(tw, 1, 60));
    tw.step();
    auto* script = tw->find_component<Levels_script>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->count, 0);
    EXPECT_EQ(Play_Screen::Number, 3);
    EXPECT_EQ(tw.prefs().get_int("levelload"), 2);
    EXPECT_EQ(tw->find_component<Play_Screen>()->objective->text,
              "Level 3: Cheetah Clan Killed Your son Go And Defeat Cheetah clan");
}

TEST(PlayScreenScenes, HomeOpensTheMenuScene) {
    test::TestWorld tw;
    tw->load_scene(1);
    ASSERT_TRUE(step_until_scene(tw, 1, 1));
    tw.step();
    tw->find_component<Play_Screen>()->Home();
    EXPECT_TRUE(step_until_scene(tw, 0, 1));
    EXPECT_EQ(tw->find_component<Play_Screen>(), nullptr);
}

}  // namespace
}  // namespace sk::game
