// The in-game screen's flows across panels and scenes: a won level's delayed clear with its
// rewarded interstitial and the time restarting the next frame, the next button, a pause holding
// back a pending clear, the failure panel stopping time, reload through the reload scene, home.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/BannerV2.h"
#include "game/levels/StoryWorld.h"
#include "game/player/Player.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Clock.h"

namespace sk::game {
namespace {

using test::StoryWorld;

void win_level_three(StoryWorld& w) {
    w.bar_of("hayena1_LEVL_3")->set_fill(0.0f);
    w.bar_of("hayena2_LEVL_3")->set_fill(0.0f);
}

TEST(PlayScreenLevelClear, DelayPanelAdAndTimeBackTheNextFrame) {
    StoryWorld w(2);
    auto* nets = w.tw->system<AdNetworks>();
    // Long enough for the rewarded interstitial to have loaded.
    w.tw.step_seconds(2.0);
    win_level_three(w);
    w.tw.step();
    w.tw.step_seconds(3.9);
    EXPECT_EQ(Play_Screen::Number, 3);
    EXPECT_EQ(nets->counters().rewarded_interstitials_shown, 0u);
    int frames = 0;
    while (Play_Screen::Number != 4 && frames < 30) {
        w.tw.step();
        ++frames;
    }
    ASSERT_EQ(Play_Screen::Number, 4);
    EXPECT_EQ(nets->counters().rewarded_interstitials_shown, 1u);
    EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 0.0f);
    w.tw.step();
    EXPECT_TRUE(w.tw.obj("panel4")->active_self());
    EXPECT_FLOAT_EQ(w.tw->clock().time_scale(), 0.0f);
    EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 1.0f);
    w.tw.step();
    EXPECT_FLOAT_EQ(w.tw->clock().time_scale(), 1.0f);
    EXPECT_EQ(Play_Screen::Number, 4);
}

TEST(PlayScreenLevelClear, NextReloadsTheGameSceneAtTheNextLevel) {
    struct Case {
        int saved;  // when next is pressed
        float son_bar;
        bool fly;
    };
    for (const Case c : {Case{2, 1.0f, false}, Case{3, 0.4f, false}, Case{4, 0.4f, true}}) {
        SCOPED_TRACE(c.saved);
        StoryWorld w(c.saved);
        w.tw.step();
        w.son_bar()->set_fill(0.4f);
        w.script->count = 1;
        const auto clicks = w.clicks();
        w.screen->Level_Clear_next();
        EXPECT_EQ(w.tw->pending_scene_index(), 1);
        EXPECT_FLOAT_EQ(w.son_bar()->fill(), c.son_bar);
        EXPECT_EQ(w.tw.obj("fly_button")->active_self(), c.fly);
        EXPECT_EQ(w.script->count, 0);
        EXPECT_EQ(w.clicks(), clicks + 1);
        EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 1.0f);
    }
    // The fresh game scene starts the advanced level.
    StoryWorld w(2);
    w.tw.step_seconds(0.2);
    win_level_three(w);
    w.tw.step_seconds(5.0);
    ASSERT_EQ(Play_Screen::Number, 4);
    w.screen->Level_Clear_next();
    ASSERT_EQ(w.tw->pending_scene_index(), 1);
    // The fixture stands in for the game scene that build index 1 would load.
    w.tw->load_scene_file(test::fixture("game/story/story.json"));
    w.tw.step();
    w.refresh();
    EXPECT_EQ(w.script->count, 0);
    EXPECT_EQ(Play_Screen::Number, 3);
    EXPECT_EQ(w.text("objective"), "Level 4: Take Check Points");
    EXPECT_TRUE(w.tw.obj("bar_text")->active_self());
    EXPECT_FLOAT_EQ(w.player->transform().position().x, 400.0f);
}

TEST(PlayScreenLevelClear, APauseHoldsBackAPendingClear) {
    StoryWorld w(2);
    w.tw.step();
    win_level_three(w);
    w.tw.step();
    w.tw.step_seconds(1.0);
    w.screen->Onclick_Playscreen(1);
    w.tw.step_seconds(10.0);
    EXPECT_EQ(Play_Screen::Number, 1);
    EXPECT_TRUE(w.tw.obj("panel1")->active_self());
    w.screen->Onclick_Playscreen(0);
    w.tw.step_seconds(2.9);
    EXPECT_EQ(Play_Screen::Number, 0);
    w.tw.step_seconds(0.2);
    EXPECT_EQ(Play_Screen::Number, 4);
}

TEST(PlayScreenFailure, ThePlayersDeathStopsTimeAndHidesTheMap) {
    StoryWorld w(1);
    w.tw.step();
    w.tw.find<Player>()->Player_Die();
    w.tw.step();
    EXPECT_TRUE(w.tw.obj("panel2")->active_self());
    EXPECT_FALSE(w.tw.obj("map")->active_self());
    EXPECT_TRUE(w.tw.obj("ads")->active_self());
    w.tw.step();
    EXPECT_FLOAT_EQ(w.tw->clock().time_scale(), 0.0f);
    // Delayed calls wait: a thought line stays.
    w.screen->Player_Thoghts("Revenge Taken", 1.0f);
    w.tw.step_seconds(5.0);
    EXPECT_EQ(w.thought(), "Revenge Taken");
}

TEST(PlayScreenFailure, ReloadGoesThroughTheReloadSceneBackToTheGame) {
    StoryWorld w(1);
    w.tw.step();
    Play_Screen::Number = 2;
    w.tw.step(2);
    w.screen->Reload_scen();
    EXPECT_FALSE(w.tw.obj("ads")->active_self());
    EXPECT_FALSE(w.tw.obj("ads")->get_component<BannerV2>()->enabled());
    EXPECT_EQ(w.tw->pending_scene_index(), 2);
    EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 1.0f);

    w.tw.step();
    ASSERT_EQ(w.tw->load_error(), std::nullopt);
    EXPECT_EQ(w.tw->scene_index(), 2);
    EXPECT_EQ(w.tw.obj("loading")->get_component<Text>()->text, "Loading...");
    // Half a second later it asks for the game scene (not loaded here: that is the real scene).
    int frames = 1;
    while (!w.tw->pending_scene_index() && frames < 60) {
        w.tw.step();
        ++frames;
    }
    EXPECT_EQ(w.tw->pending_scene_index(), 1);
    EXPECT_EQ(frames, 30);
}

TEST(PlayScreenFailure, HomeOpensTheMenuWithTimeRunning) {
    StoryWorld w(1);
    w.tw.step();
    Play_Screen::Number = 2;
    w.tw.step(2);
    w.screen->Home();
    EXPECT_EQ(w.tw->pending_scene_index(), 0);
    EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 1.0f);
    EXPECT_FALSE(w.tw.obj("ads")->active_self());
    EXPECT_FALSE(w.tw.obj("ads")->get_component<BannerV2>()->enabled());
}

}  // namespace
}  // namespace sk::game
