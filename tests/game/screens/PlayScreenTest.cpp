// The in-game screen: the chosen character's material, one panel per number with its time scale,
// minimap and second-banner latch, the level groups, the coin text, the click on every panel
// request, the objective texts, thought lines that clear themselves, and the simple buttons.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/BannerV2.h"
#include "game/levels/StoryWorld.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Clock.h"
#include "platform/render/Renderer.h"

namespace sk::game {
namespace {

using test::StoryWorld;

TEST(PlayScreenCreation, TheChosenCharacterDressesThePlayersSkinnedBody) {
    struct Case {
        int chosen;
        const char* material;  // on the skinned renderer; the scene gives mat0
    };
    for (const Case c : {Case{0, "mat1"}, Case{2, "mat3"}, Case{3, "mat0"}, Case{-1, "mat0"}}) {
        SCOPED_TRACE(c.chosen);
        StoryWorld w(1);
        w.tw.prefs().set_int("selectedunicorn", c.chosen);
        w.load();
        EXPECT_EQ(w.screen->Unicorn_Selection, c.chosen);
        auto* body = w.tw.obj("player/model")->get_component<Renderer>();
        EXPECT_EQ(body->material(), w.tw.obj(c.material)->get_component<Material>());
        // The plain renderer on the player's root is not the body.
        EXPECT_EQ(w.player->get_component<Renderer>()->material(), nullptr);
    }
}

TEST(PlayScreenPanels, EachNumberShowsOnePanelAndSetsTimeMapAndBanner) {
    struct Case {
        int number;
        int panel;  // -1: none
        float time_scale;
        bool map;
        bool banner;
    };
    const Case cases[] = {
        {0, 0, 1.0f, true, false}, {1, 1, 0.0f, false, true}, {2, 2, 0.0f, false, true},
        {3, 3, 1.0f, true, true},  {4, 4, 1.0f, true, true},  {7, -1, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        StoryWorld w(1);
        w.tw.step();
        // Leave the play panel first, so every row sees the latch switch.
        Play_Screen::Number = c.number == 0 ? 3 : 0;
        w.tw.step();
        Play_Screen::Number = c.number;
        w.tw.step();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w.tw.obj("panel" + std::to_string(i))->active_self(), i == c.panel) << i;
        EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), c.time_scale);
        EXPECT_EQ(w.tw.obj("map")->active_self(), c.map);
        GameObject* ads = w.tw.obj("ads");
        EXPECT_EQ(ads->active_self(), c.banner);
        EXPECT_EQ(ads->get_component<BannerV2>()->enabled(), c.banner);
        EXPECT_EQ(w.screen->banner_Bool, !c.banner);
    }
}

TEST(PlayScreenPanels, TheBannerSwitchesOncePerChangeOfPanel) {
    StoryWorld w(1);
    auto* nets = w.tw->system<AdNetworks>();
    w.tw.step();  // panel 3: the latch starts false, so nothing switches
    // The ads manager's own top banner counts too.
    const auto before = nets->counters().banners_created;
    const auto shown = [&] { return nets->counters().banners_created - before; };
    EXPECT_TRUE(w.tw.obj("ads")->active_self());

    w.screen->Onclick_Playscreen(0);
    w.tw.step(3);
    EXPECT_FALSE(w.tw.obj("ads")->active_self());
    EXPECT_TRUE(w.screen->banner_Bool);
    w.screen->Onclick_Playscreen(1);
    w.tw.step(3);
    EXPECT_EQ(shown(), 1u);
    w.screen->Onclick_Playscreen(3);
    w.tw.step(3);
    EXPECT_EQ(shown(), 1u);  // still off the play panel: no second show
    w.screen->Onclick_Playscreen(0);
    w.tw.step();
    w.screen->Onclick_Playscreen(2);
    w.tw.step();
    EXPECT_EQ(shown(), 2u);
}

TEST(PlayScreenPanels, EveryPanelRequestClicks) {
    StoryWorld w(1);
    w.tw.step();
    // The automatic 0 at set-up, then the objective panel 3 from the level script's set-up and
    // again from the screen's own levelload.
    EXPECT_EQ(w.clicks(), 3u);
    EXPECT_EQ(Play_Screen::Number, 3);
    w.screen->Onclick_Playscreen(1);
    w.screen->Onclick_lvl_Selection(4);
    EXPECT_EQ(w.clicks(), 5u);
    EXPECT_EQ(w.screen->lvl_number, 4);
}

TEST(PlayScreenLevels, OnlyTheSavedLevelsGroupIsActive) {
    for (int level : {0, 4, 9, 10, -1}) {
        SCOPED_TRACE(level);
        StoryWorld w(level);
        w.tw.step();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(w.tw.obj("group" + std::to_string(i))->active_self(), i == level) << i;
    }
    // A win switches the groups at once, while the level-clear delay runs.
    StoryWorld w(1);
    w.tw.step();
    for (const char* h : {"hayena_1", "hayena2", "hayena3"}) w.bar_of(h)->set_fill(0.0f);
    w.tw.step(2);
    EXPECT_FALSE(w.tw.obj("group1")->active_self());
    EXPECT_TRUE(w.tw.obj("group2")->active_self());
}

TEST(PlayScreenObjective, EachSavedLevelHasItsLine) {
    const char* texts[] = {
        "Get full Health And Find Your Baby Dragon ",
        "Level 2: Cheetah clan Killing Villigers Go And Fight Kill all Cheetah",
        "Level 3: Cheetah Clan Killed Your son Go And Defeat Cheetah clan",
        "Level 4: Take Check Points",
        "Level 5: Go To Sand Island Find 2 Clan Member",
        "Level 6: Go Other Island With Clan Members Save Queen By Defeating Armoured Men",
        "Level 7: Dragon Approaching Sand Island Go And Defeat Him",
        "Level 8: Now Go To Your Home Defeat 2 Crocodiles Near River",
        "Level 9: Villagers are Upset Go To village Defeat Armed Men",
        "Level 10: Go and Defeat All Cheetah Clan Around Home",
    };
    StoryWorld w(0);
    w.tw.step();
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        w.tw.prefs().set_int("levelload", level);
        w.screen->Onclick_Playscreen(1);
        w.screen->levelload();
        EXPECT_EQ(w.text("objective"), texts[level]);
        EXPECT_EQ(Play_Screen::Number, 3);
        EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 1.0f);
    }
    for (int level : {10, -1, 42}) {
        w.tw.prefs().set_int("levelload", level);
        w.screen->levelload();
        EXPECT_EQ(w.text("objective"), texts[9]) << level;
    }
}

TEST(PlayScreenObjective, ALaterLevelGetsItsLineOnTheFirstFrame) {
    StoryWorld w(3);
    w.tw.step();
    EXPECT_EQ(w.text("objective"), "Level 4: Take Check Points");
    EXPECT_EQ(Play_Screen::Number, 3);
}

TEST(PlayScreenThoughts, TheFirstLinesClearAlsoEmptiesASecondLine) {
    StoryWorld w(1);
    w.tw.step();
    w.screen->Player_Thoghts("Now get him to Home", 8.0f);
    w.tw.step_seconds(2.0);
    w.screen->Player_Thoghts("Home Reached.. Now Get Food For Him", 10.0f);
    w.tw.step_seconds(5.9);
    EXPECT_EQ(w.thought(), "Home Reached.. Now Get Food For Him");
    w.tw.step_seconds(0.2);
    EXPECT_EQ(w.thought(), "");
    // The second line's own clear comes 4 s later and finds nothing to do.
    w.screen->Player_Thoghts("Clan Found", 20.0f);
    w.tw.step_seconds(4.1);
    EXPECT_EQ(w.thought(), "");
}

TEST(PlayScreenButtons, CoinsTextVideoAndTheSavedLevelSteps) {
    StoryWorld w(1);
    w.tw.prefs().set_int("coins", 40);
    w.tw.step();
    EXPECT_EQ(w.text("coins_text"), "40");
    w.screen->watchvideo();
    w.tw.step();
    EXPECT_EQ(w.coins(), 100);
    EXPECT_EQ(w.text("coins_text"), "100");

    w.tw.prefs().set_int("levelload", 0);
    w.screen->minus();
    EXPECT_EQ(w.saved_level(), -1);
    for (int i = 0; i < 12; ++i) w.screen->plus();
    EXPECT_EQ(w.saved_level(), 11);
}

TEST(PlayScreenButtons, TheClickFollowsTheMusicVolume) {
    StoryWorld w(1);
    w.tw.prefs().set_float("music", 0.25f);
    w.tw.step();
    EXPECT_FLOAT_EQ(w.tw.obj("screen")->get_component<AudioSource>()->volume(), 0.25f);
}

}  // namespace
}  // namespace sk::game
