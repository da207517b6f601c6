// The game on the no-fill back-end (what a desktop has) and the shipped scenes' Watch video
// buttons: with no fill every request fails through its callbacks and nothing is ever shown, so
// a won level and a death go on with no ad and a Watch video press pays nothing; on the
// simulated networks a press pays the button's +50 once, when the video has been watched.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/Ads_Manager.h"
#include "game/screens/Play_Screen.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

TEST(NoFillAds, EveryRequestFailsThroughItsCallbacksAndNothingIsShown) {
    test::TestWorld tw{0.1};
    tw->system<AdNetworks>()->set_backend(AdBackend::NoFill);
    tw.load(test::fixture("game/ads/ads.json"));
    AdNetworks* nets = tw->system<AdNetworks>();
    auto* am = tw.find<Ads_Manager>();
    tw.step();
    // A request made now fails later, in the delivery pass, never inside the call.
    int failed = 0;
    std::string why;
    auto banner = nets->mobile().create_banner("unit", AdSize::Banner, AdPosition::Bottom);
    banner->on_failed_to_load += [&](const AdError& e) {
        ++failed;
        why = e.message;
    };
    banner->load(AdRequest{});
    EXPECT_EQ(failed, 0);
    std::string video_error;
    VideoAdsListener l;
    l.on_error = [&](const std::string& m) { video_error = m; };
    nets->video().add_listener(l);
    tw.step(6);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(why, "no fill");
    EXPECT_NE(video_error.find("no fill"), std::string::npos) << video_error;
    EXPECT_FALSE(am->rewarded_ad->is_loaded());
    EXPECT_FALSE(am->interstitial->is_loaded());
    EXPECT_FALSE(am->rewardedInterstitialAd);
    EXPECT_FALSE(nets->video().is_ready(am->rewardedVideoID));
    EXPECT_EQ(nets->banners_on_screen(), 0);

    // A won level's and a death's ad, then Watch video: nothing shows, nothing pays.
    tw.prefs().set_int("coins", 20);
    am->ShowRewardedInterstitialAd();
    am->Show_Interstitial_Ad();
    am->showrewardedvideo();
    tw.step(40);
    EXPECT_FALSE(nets->shown_ad());
    EXPECT_EQ(nets->counters().ads_shown(), 0u);
    EXPECT_EQ(tw.prefs().get_int("coins"), 20);
}

// Presses the named button of a shipped scene and plays 10 s; returns the coins gained.
int press_and_watch(int scene, AdBackend backend, const std::string& button, int& ads_shown) {
    test::TestWorld tw{0.1};
    tw->system<AdNetworks>()->set_backend(backend);
    tw.prefs().set_string("playerName", "Ada");
    tw.prefs().set_int("Screen_on", 1);
    tw.prefs().set_int("coins", 100);
    tw.load(*scene_path_for_index(scene));
    tw.step(20);  // set-up and the loads
    GameObject* o = tw.obj(button);
    EXPECT_TRUE(o) << button;
    if (!o) return -1;
    // The button's panel is put up as the game would.
    for (GameObject* g = o; g; g = g->parent()) g->set_active(true);
    EXPECT_TRUE(o->get_component<Button>()->click());
    tw.step(100);
    ads_shown = static_cast<int>(tw->system<AdNetworks>()->counters().ads_shown());
    return tw.prefs().get_int("coins") - 100;
}

TEST(NoFillAds, WatchVideoPaysItsFiftyOnceAndOnlyForAWatchedVideo) {
    struct Case {
        int scene;
        const char* button;
    };
    for (const Case c :
         {Case{0, "video_button"}, Case{1, "failure_video"}, Case{1, "clear_video"}}) {
        SCOPED_TRACE(c.button);
        int shown = 0;
        EXPECT_EQ(press_and_watch(c.scene, AdBackend::Simulated, c.button, shown), 50);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(press_and_watch(c.scene, AdBackend::NoFill, c.button, shown), 0);
        EXPECT_EQ(shown, 0);
    }
}

// In the shipped game scene: a death and a won level show the ad on the simulated networks, and
// with no fill show their panels with nothing over them.
TEST(NoFillAds, ADeathAndAWonLevelGoStraightToTheirPanels) {
    for (AdBackend backend : {AdBackend::Simulated, AdBackend::NoFill}) {
        for (int won = 0; won < 2; ++won) {
            SCOPED_TRACE(std::string(ad_backend_name(backend)) + (won ? " won" : " death"));
            test::TestWorld tw{0.1};
            tw->system<AdNetworks>()->set_backend(backend);
            tw.load(*scene_path_for_index(1));
            tw.step(30);
            if (won)
                tw.find<Play_Screen>()->Clear();
            else
                tw.prefs().set_float("health", 0.0f);
            tw.step(3);
            EXPECT_EQ(Play_Screen::Number, won ? 4 : 2);
            const auto* nets = tw->system<AdNetworks>();
            EXPECT_EQ(nets->shown_ad().has_value(), backend == AdBackend::Simulated);
            EXPECT_EQ(nets->counters().ads_shown(), backend == AdBackend::Simulated ? 1u : 0u);
        }
    }
}

}  // namespace
}  // namespace sk::game
