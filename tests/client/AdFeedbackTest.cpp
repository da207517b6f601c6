// The message a "Watch video" tap gets when no ad comes: with no fill (the desktop) the player
// is told for a few seconds and paid nothing; on the simulated networks the house card plays,
// pays +50 once, and no message shows.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <string>

#include "client/AdFeedback.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

struct Watched {
    int coins = 0;  // gained
    int ads_shown = 0;
    double first_message = -1.0;  // seconds after the click; -1: never
    double last_message = -1.0;
};

// Loads a shipped scene on `backend`, clicks its Watch video button at 2 s (or never), and plays
// 10 s with the feedback updated every frame as the window does.
Watched watch(int scene, AdBackend backend, const std::string& button, bool click) {
    test::TestWorld tw{0.1};
    tw->system<AdNetworks>()->set_backend(backend);
    tw.prefs().set_string("playerName", "Ada");
    tw.prefs().set_int("Screen_on", 1);
    tw.prefs().set_int("coins", 100);
    tw.load(*scene_path_for_index(scene));
    AdFeedback feedback;
    for (int i = 0; i < 20; ++i) {
        tw.step();
        feedback.update(*tw.operator->());
        EXPECT_TRUE(feedback.message().empty()) << "nothing asked yet";
    }
    GameObject* o = tw.obj(button);
    EXPECT_TRUE(o) << button;
    if (!o) return {};
    for (GameObject* g = o; g; g = g->parent()) g->set_active(true);
    auto* b = o->get_component<Button>();
    EXPECT_TRUE(AdFeedback::asks_for_video(*b));
    if (click) {
        EXPECT_TRUE(b->click());
    }
    Watched w;
    for (int i = 1; i <= 100; ++i) {
        tw.step();
        feedback.update(*tw.operator->());
        if (!feedback.message().empty()) {
            if (w.first_message < 0.0) w.first_message = 0.1 * i;
            w.last_message = 0.1 * i;
        }
    }
    w.ads_shown = static_cast<int>(tw->system<AdNetworks>()->counters().ads_shown());
    w.coins = tw.prefs().get_int("coins") - 100;
    return w;
}

TEST(AdFeedback, NoFillTellsThePlayerForAFewSecondsAndTheHouseCardStillPays) {
    struct Case {
        int scene;
        const char* button;
    };
    for (const Case c :
         {Case{0, "video_button"}, Case{1, "failure_video"}, Case{1, "clear_video"}}) {
        SCOPED_TRACE(c.button);
        const Watched none = watch(c.scene, AdBackend::NoFill, c.button, true);
        EXPECT_EQ(none.coins, 0);
        EXPECT_EQ(none.ads_shown, 0);
        // Soon after the tap, for about three seconds, then gone.
        EXPECT_GT(none.first_message, 0.0);
        EXPECT_LE(none.first_message, 0.6);
        EXPECT_NEAR(none.last_message - none.first_message, AdFeedback::kShowSeconds, 0.25);

        const Watched house = watch(c.scene, AdBackend::Simulated, c.button, true);
        EXPECT_EQ(house.coins, 50);
        EXPECT_EQ(house.ads_shown, 1);
        EXPECT_LT(house.first_message, 0.0) << "the video played: nothing to tell";

        const Watched untouched = watch(c.scene, AdBackend::NoFill, c.button, false);
        EXPECT_LT(untouched.first_message, 0.0) << "no tap, no message";
    }
}

TEST(AdFeedback, OnlyAButtonThatShowsARewardedVideoCounts) {
    struct Case {
        const char* call;
        bool video;
    };
    const Case cases[] = {{"Ads_Manager.showrewardedvideo", true},
                          {"Ads_Manager.ShowRewardedVideo", true},
                          {"Ads_Manager.ShowRewardedInterstitialAd", false},
                          {"Menu_Code.Rate_us", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Button b;
        Binding binding;
        binding.call = c.call;
        b.on_click.push_back(binding);
        EXPECT_EQ(AdFeedback::asks_for_video(b), c.video);
    }
    EXPECT_FALSE(AdFeedback::asks_for_video(Button{}));
}

}  // namespace
}  // namespace sk::client
#endif
