// The game scene as shipped: it loads, runs a few hundred frames and its drink buttons reach the
// player by name.
#include <gtest/gtest.h>

#include "game/player/Player.h"
#include "game/screens/Play_Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

TEST(PlayerInGameScene, LoadsAndRunsWithThePlayerAlive) {
    Play_Screen::Number = 0;
    test::TestWorld tw;
    const auto path = scene_path_for_index(1);
    ASSERT_TRUE(path);
    tw.load(*path);
    Player* player = tw->find_component<Player>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(tw->find_component<Play_Screen>(), nullptr);
    tw.step();
    // A level opens on its objective panel; its play button brings up the in-game controls.
    EXPECT_EQ(Play_Screen::Number, 3);
    ASSERT_TRUE(tw.obj("objective_play")->get_component<Button>()->click());
    tw.step(299);
    EXPECT_EQ(Play_Screen::Number, 0);
    EXPECT_FALSE(player->ad);
    EXPECT_FLOAT_EQ(player->healthbar->fill(), 1.0f);
    EXPECT_GT(player->waterbar->fill(), 0.001f);

    auto* drink_on = tw.obj("drink_on")->get_component<Button>();
    auto* drink_off = tw.obj("drink_off")->get_component<Button>();
    const float before = player->waterbar->fill();
    ASSERT_TRUE(drink_on->click());
    EXPECT_TRUE(player->drink);
    EXPECT_FLOAT_EQ(tw.prefs().get_float("watergain"), before);
    tw.step(10);
    EXPECT_GT(player->waterbar->fill(), before);
    ASSERT_TRUE(drink_off->click());
    EXPECT_FALSE(player->drink);
    tw.step(300);
    EXPECT_FALSE(player->ad);
}

}  // namespace
}  // namespace sk::game
