// Ads_Manager and BannerV2 on the simulated networks: the unit ids each platform branch picks,
// the coins the two networks' rewarded videos pay, the banner juggling around full-screen ads,
// the fallbacks to the second network, and that no handler runs inside the call that caused it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ads/Ads_Manager.h"
#include "game/ads/BannerV2.h"
#include "platform/ads/AdNetworks.h"
#include "platform/prefs/Prefs.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// On Android with Test set both banners are expected under this one id, so there the unit id
// cannot tell them apart; the tests look banners up by position instead.
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";

// The fixture: load delay 0.5 s and shows of 2 s, frames of 0.1 s.
struct AdsWorld {
    // The argument is the frame length in seconds: a 0.5 s load takes 5 steps and a 2 s show takes
    // 20, which is where the step counts in the tests come from.
    test::TestWorld tw{0.1};
    // These three are borrowed from tw and filled in by the constructor once the scene is loaded;
    // they must not outlive it.
    AdNetworks* nets = nullptr;
    Ads_Manager* am = nullptr;
    BannerV2* b2 = nullptr;

    // An argument left out keeps the fixture's own value. The overrides are written after the load
    // but before the first step, because the set-up frame already requests ads with them.
    explicit AdsWorld(std::optional<bool> android = std::nullopt,
                      std::optional<bool> test = std::nullopt) {
        tw.load(test::fixture("game/ads/ads.json"));
        nets = tw->system<AdNetworks>();
        am = tw.find<Ads_Manager>();
        b2 = tw.find<BannerV2>();
        if (android) nets->settings().android = *android;
        if (test) am->Test = b2->Test = *test;
    }
    // The set-up frame plus the loads' 0.5 s.
    void start() { tw.step(6); }
    // Finds a banner whether or not it is visible, so a hidden or still loading one counts. The
    // result is a copy taken at the time of the call: ask again after a step to see a change.
    std::optional<AdNetworks::Banner> banner(AdPosition where) {
        for (const auto& b : nets->banners())
            if (b.position == where) return b;
        return std::nullopt;
    }
    // A missing key reads as 0 here, so a test that must tell "absent" from "zero" asks has_key
    // instead.
    int coins() { return tw.prefs().get_int("coins"); }
    bool logged(const std::string& line) { return tw->log().contains(line); }
};

TEST(AdsManagerTest, UnitIdsFollowThePlatformAndTheTestFlag) {
    struct Case {
        bool android, test;
        std::string banner, banner2, interstitial;
    };
    // The Test flag matters on Android only; off it the ids are empty either way. Without Test the
    // two banners have different ids, which shows that each class picks its own.
    const Case cases[] = {
        {true, true, kTestBanner, kTestBanner, kTestInterstitial},
        {true, false, "cfg-banner", "cfg-banner2", "cfg-interstitial"},
        {false, true, "", "", ""},
        {false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("android ") + (c.android ? "yes" : "no") + ", Test " +
                     (c.test ? "yes" : "no"));
        AdsWorld w(c.android, c.test);
        w.start();
        // The top banner is requested during set-up, but the second one only by this call, so it
        // needs 5 more steps to load.
        w.b2->Show_Banner2();
        w.tw.step(5);
        // Off Android both banners still exist, with empty ids, so these hold in every case and
        // make the dereferences below valid.
        ASSERT_TRUE(w.banner(AdPosition::Top));
        ASSERT_TRUE(w.banner(AdPosition::BottomRight));
        EXPECT_EQ(w.banner(AdPosition::Top)->unit_id, c.banner);
        EXPECT_EQ(w.banner(AdPosition::BottomRight)->unit_id, c.banner2);
        // An empty unit id never loads: off Android nothing is on screen.
        EXPECT_EQ(w.nets->banners_on_screen(), c.android ? 2 : 0);
        EXPECT_EQ(w.am->interstitial->is_loaded(), c.android);
        w.am->Show_Interstitial_Ad();
        // Off Android no interstitial has loaded for the call to show, so the unit is compared on
        // Android only.
        if (c.android) {
            ASSERT_TRUE(w.nets->shown_ad());
            EXPECT_EQ(w.nets->shown_ad()->unit, c.interstitial);
        }
    }
}

TEST(AdsManagerTest, RewardedAndRewardedInterstitialUseTheConfiguredIdsEverywhere) {
    // Off Android with Test set is the combination that leaves the banner and interstitial ids
    // empty; these two kinds must load all the same.
    AdsWorld w(false, true);
    w.start();
    ASSERT_TRUE(w.am->rewarded_ad->is_loaded());
    ASSERT_TRUE(w.am->rewardedInterstitialAd);
    w.am->showrewardedvideo();
    EXPECT_EQ(w.nets->shown_ad()->unit, "cfg-rewarded");
    // 21 steps are 2.1 s, enough for the 2 s show to be over before the next one is asked for.
    w.tw.step(21);
    w.am->ShowRewardedInterstitialAd();
    EXPECT_EQ(w.nets->shown_ad()->unit, "cfg-rew-interstitial");
}

TEST(AdsManagerTest, SecondNetworkRewardedVideoPaysOnlyWhenFinishedUnderItsPlacement) {
    struct Case {
        const char* placement;
        VideoResult result;
        std::optional<int> before;
        std::optional<int> after;  // nullopt: "coins" still absent
    };
    // Only Finished under exactly "Rewarded_Android" adds 100, as in 30 to 130; the last row shows
    // that the match is case-sensitive. A missing balance counts as 0 and becomes 100.
    const Case cases[] = {
        {"Rewarded_Android", VideoResult::Finished, 30, 130},
        {"Rewarded_Android", VideoResult::Finished, std::nullopt, 100},
        {"Rewarded_Android", VideoResult::Finished, 0, 100},
        {"Rewarded_Android", VideoResult::Skipped, 30, 30},
        {"Rewarded_Android", VideoResult::Failed, std::nullopt, std::nullopt},
        {"Interstitial_Android", VideoResult::Finished, 30, 30},
        {"rewarded_android", VideoResult::Finished, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " " + video_result_name(c.result));
        AdsWorld w;
        if (c.before) w.tw.prefs().set_int("coins", *c.before);
        // Called directly, with no ad shown and no frame stepped, so the result is checked as soon
        // as the handler returns.
        w.am->OnVideoAdFinished(c.placement, c.result);
        // An unpaid video must not create the key either: writing back an unchanged 0 would pass a
        // check on the amount but fail this one.
        EXPECT_EQ(w.tw.prefs().has_key("coins"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(w.coins(), *c.after);
        }
    }
}

TEST(AdsManagerTest, AWatchedSecondNetworkVideoPays100ThroughTheListener) {
    AdsWorld w;
    // Set before start(), as the set-up frame is what requests the rewarded ad.
    w.nets->settings().fail_rewarded = true;  // the first network has nothing: fall back
    w.start();
    w.tw.prefs().set_int("coins", 5);
    w.am->showrewardedvideo();
    ASSERT_TRUE(w.nets->shown_ad());
    EXPECT_EQ(w.nets->shown_ad()->kind, AdKind::Video);
    EXPECT_EQ(w.nets->shown_ad()->unit, "Rewarded_Android");
    // After 19 frames the video has run 1.9 s of its 2 s, so nothing is paid yet; the 20th frame
    // finishes it and 5 becomes 105.
    w.tw.step(19);
    EXPECT_EQ(w.coins(), 5);
    w.tw.step();
    EXPECT_EQ(w.coins(), 105);

    // Shown again without a readiness test while the placement reloads: it fails, pays nothing.
    w.am->ShowRewardedVideo();
    // 3 s is longer than a whole show, so a payment from a video that had started after all would
    // have arrived by now.
    w.tw.step(30);
    EXPECT_EQ(w.coins(), 105);
    EXPECT_EQ(w.nets->counters().videos_shown, 1u);
}

TEST(AdsManagerTest, FirstNetworkRewardPays50LogsAndLoadsTheNextAd) {
    AdsWorld w;
    w.start();
    w.tw.prefs().set_int("coins", 7);
    ASSERT_TRUE(w.am->rewarded_ad->is_loaded());
    ASSERT_EQ(w.nets->banners_on_screen(), 1);
    // Kept to compare with later, when a new ad should have taken its place.
    const auto shown = w.am->rewarded_ad;
    w.am->showrewardedvideo();
    // The top banner goes as the ad is shown.
    EXPECT_EQ(w.nets->banners_on_screen(), 0);
    // The count above would also drop for a hidden banner; this shows that the banner is gone
    // altogether.
    EXPECT_FALSE(w.banner(AdPosition::Top));
    w.tw.step(19);
    EXPECT_EQ(w.coins(), 7);
    w.tw.step();
    // The payout is a fixed 50, so 7 becomes 57 although the network reports a reward of 10; that
    // amount only reaches the log.
    EXPECT_EQ(w.coins(), 57);
    EXPECT_TRUE(w.logged("HandleRewardedAdRewarded event received for 10 coins"));
    // Rewarded and closed each request a new rewarded ad; closing also a new top banner.
    EXPECT_NE(w.am->rewarded_ad, shown);
    EXPECT_FALSE(w.am->rewarded_ad->is_loaded());
    // The replacement ad and the new top banner each need the 0.5 s load again.
    w.tw.step(5);
    EXPECT_TRUE(w.am->rewarded_ad->is_loaded());
    ASSERT_TRUE(w.banner(AdPosition::Top));
    EXPECT_TRUE(w.banner(AdPosition::Top)->visible);
    EXPECT_EQ(w.nets->banners_on_screen(), 1);
    EXPECT_EQ(w.nets->counters().rewards_paid, 1u);
}

TEST(AdsManagerTest, TheRewardAmountIsLoggedInShortestDoubleForm) {
    struct Case {
        double amount;
        const char* type;
        const char* line;
    };
    // One third needs 16 digits to read back as the same double. Its empty type leaves the line
    // ending in a space, which is part of the expected text.
    const Case cases[] = {
        {0.5, "gems", "HandleRewardedAdRewarded event received for 0.5 gems"},
        {1.0 / 3.0, "", "HandleRewardedAdRewarded event received for 0.3333333333333333 "},
    };
    for (const Case& c : cases) {
        AdsWorld w;
        w.nets->settings().reward_amount = c.amount;
        w.nets->settings().reward_type = c.type;
        w.start();
        w.am->showrewardedvideo();
        w.tw.step(21);
        EXPECT_TRUE(w.logged(c.line)) << c.line;
        // Neither the amount nor the type changes the payout.
        EXPECT_EQ(w.coins(), 50);
    }
}

TEST(AdsManagerTest, AFailedRewardedShowAsksForANewAd) {
    AdsWorld w;
    w.start();
    // Set after start(), so the ad loads normally and only showing it fails.
    w.nets->settings().fail_show = true;
    const auto first = w.am->rewarded_ad;
    w.am->showrewardedvideo();
    // The failure is delivered in the next frame, so right after the call the old ad is still in
    // place.
    EXPECT_EQ(w.am->rewarded_ad, first);
    w.tw.step();
    EXPECT_NE(w.am->rewarded_ad, first);
    EXPECT_EQ(w.coins(), 0);
}

TEST(AdsManagerTest, NoHandlerRunsInsideTheCallThatCausedIt) {
    AdsWorld w;
    w.tw.step();
    // Set up ran this frame; none of the loads it started has come back yet.
    EXPECT_FALSE(w.am->rewarded_ad->is_loaded());
    EXPECT_FALSE(w.am->rewardedInterstitialAd);
    w.tw.step(5);
    ASSERT_TRUE(w.am->rewardedInterstitialAd);
    ASSERT_EQ(w.nets->banners_on_screen(), 1);
    w.am->ShowRewardedInterstitialAd();
    EXPECT_FALSE(w.logged("Rewarded interstitial ad has presented."));
    // The banner is hidden by the handler for the presented event, not by the show call, so it
    // stays up until the next step.
    EXPECT_EQ(w.nets->banners_on_screen(), 1);
    w.tw.step();
    EXPECT_TRUE(w.logged("Rewarded interstitial ad has presented."));
    EXPECT_TRUE(w.logged("Rewarded interstitial ad has received a paid event."));
    EXPECT_EQ(w.nets->banners_on_screen(), 0);  // hidden while it plays
    // With the step above this makes 19 frames, or 1.9 s; the 20th ends the show.
    w.tw.step(18);
    EXPECT_FALSE(w.logged("Rewarded interstitial ad has dismissed presentation."));
    w.tw.step();
    EXPECT_TRUE(w.logged("Rewarded interstitial ad has dismissed presentation."));
    // The banner is back in the very frame of the dismissal, with no 0.5 s load, because it was
    // hidden and not destroyed.
    EXPECT_EQ(w.nets->banners_on_screen(), 1);
    EXPECT_EQ(w.coins(), 0);  // its reward pays nothing

    // Loaded once per scene: a second show fails to present.
    w.am->ShowRewardedInterstitialAd();
    w.tw.step();
    EXPECT_TRUE(w.logged("Rewarded interstitial ad has failed to present."));
    EXPECT_EQ(w.nets->counters().rewarded_interstitials_shown, 1u);
}

TEST(AdsManagerTest, ARewardedInterstitialShownWhileTimeIsStoppedStillEnds) {
    AdsWorld w;
    w.start();
    // Stopped only after the loads are done. The show must run on unscaled time, or its 2 s would
    // never pass and the ad would stay up.
    w.tw->clock().set_time_scale(0.0f);
    w.am->ShowRewardedInterstitialAd();
    w.tw.step(21);
    EXPECT_TRUE(w.logged("Rewarded interstitial ad has dismissed presentation."));
    EXPECT_FALSE(w.nets->shown_ad());
}

TEST(AdsManagerTest, AFailedRewardedInterstitialLoadFallsBackToTheSecondNetworksInterstitial) {
    AdsWorld w;
    w.nets->settings().fail_rewarded_interstitial = true;
    w.tw.step();
    // Before the second network is ready there is nothing to show.
    w.am->ShowRewardedInterstitialAd();
    EXPECT_FALSE(w.nets->shown_ad());
    w.tw.step(5);
    // A failed load leaves this empty, unlike rewarded_ad, which exists before it has loaded and
    // is asked is_loaded().
    EXPECT_FALSE(w.am->rewardedInterstitialAd);
    w.am->ShowRewardedInterstitialAd();
    ASSERT_TRUE(w.nets->shown_ad());
    EXPECT_EQ(w.nets->shown_ad()->kind, AdKind::Video);
    EXPECT_EQ(w.nets->shown_ad()->unit, "Interstitial_Android");
}

TEST(AdsManagerTest, AnInterstitialTakesTheTopBannerAwayAndBringsANewOneWhenClosed) {
    AdsWorld w;
    w.start();
    ASSERT_TRUE(w.am->interstitial->is_loaded());
    const auto first = w.am->interstitial;
    const auto top = w.banner(AdPosition::Top)->id;
    w.am->Show_Interstitial_Ad();
    // Show_Interstitial_Ad only raises this flag; the request for the next interstitial is made in
    // the following frame, which clears it again.
    EXPECT_TRUE(w.am->Req_Interstitial_Add);
    w.tw.step();
    EXPECT_FALSE(w.banner(AdPosition::Top));  // destroyed on opening
    EXPECT_NE(w.am->interstitial, first);     // the next frame asked for a new one
    EXPECT_FALSE(w.am->Req_Interstitial_Add);
    // The rest of the 2 s show, then 5 frames for the banner requested on closing to load.
    w.tw.step(20);
    w.tw.step(5);
    ASSERT_TRUE(w.banner(AdPosition::Top));
    EXPECT_NE(w.banner(AdPosition::Top)->id, top);
    EXPECT_EQ(w.nets->banners_on_screen(), 1);
    EXPECT_EQ(w.nets->counters().interstitials_shown, 1u);

    // Nothing loaded on the first network: the second network's interstitial placement.
    w.nets->settings().fail_interstitial = true;
    // By now a loaded replacement is waiting, so a fresh request, which will fail, is needed to
    // leave the first network with nothing to show.
    w.am->RequestInterstitial();
    w.tw.step(5);
    w.am->Show_Interstitial_Ad();
    EXPECT_EQ(w.nets->shown_ad()->unit, "Interstitial_Android");
    // Still 1: the fallback is not counted as an interstitial of the first network.
    EXPECT_EQ(w.nets->counters().interstitials_shown, 1u);
}

TEST(AdsManagerTest, RequestingANewTopBannerReplacesTheOldOne) {
    AdsWorld w;
    w.start();
    w.am->RequestBanner();
    w.am->RequestBanner();
    w.tw.step(5);
    // Set-up and the two calls make three requests, the second call while the first's banner was
    // still loading. The list also holds banners that are not visible, so no older one is left
    // behind.
    EXPECT_EQ(w.nets->banners().size(), 1u);
    EXPECT_EQ(w.nets->banners_on_screen(), 1);
    w.am->Destroy_Banner();
    EXPECT_EQ(w.nets->banners_on_screen(), 0);
}

TEST(AdsManagerTest, ShowBanner2TwiceLeavesOneBannerThatHideTakesOff) {
    AdsWorld w;
    w.start();
    w.b2->Show_Banner2();
    w.b2->Show_Banner2();
    w.tw.step(5);
    ASSERT_TRUE(w.banner(AdPosition::BottomRight));
    EXPECT_EQ(w.banner(AdPosition::BottomRight)->size, AdSize::MediumRectangle);
    EXPECT_EQ(w.nets->banners_on_screen(), 2);  // the top one and one medium rectangle
    w.b2->Hide_Banner2();
    EXPECT_EQ(w.nets->banners_on_screen(), 1);
    w.b2->Show_Banner2();
    w.tw.step(5);
    EXPECT_EQ(w.nets->banners_on_screen(), 2);
    w.b2->Destroy_Banner2();
    EXPECT_FALSE(w.banner(AdPosition::BottomRight));
    // The top banner from set-up and one for each of the three Show_Banner2 calls: showing after a
    // hide creates a new banner and does not bring the old one back.
    EXPECT_EQ(w.nets->counters().banners_created, 4u);
}

TEST(AdsManagerTest, StartInitialisesBothNetworksWithTheScenesGameId) {
    AdsWorld w;
    // One frame is enough, since both networks are initialised during set-up and not after a load.
    w.tw.step();
    EXPECT_TRUE(w.nets->mobile_initialized());
    EXPECT_TRUE(w.nets->video_initialized());
    EXPECT_EQ(w.nets->video_game_id(), "1234567");
    EXPECT_TRUE(w.nets->video_test_mode());
    w.am->HideBanner();
    // HideBanner reaches the second network's banner, which has a counter of its own.
    EXPECT_EQ(w.nets->counters().video_banner_hides, 1u);
}

TEST(AdsManagerTest, AClickedTopBannerIsReplacedWhenItsPageCloses) {
    AdsWorld w;
    w.start();
    const auto top = w.banner(AdPosition::Top)->id;
    ASSERT_TRUE(w.nets->click_banner(top));
    // The click's events wait for the next frame, so the old banner is still there.
    EXPECT_TRUE(w.banner(AdPosition::Top));
    w.tw.step();
    // Opening destroyed it, closing asked for the next one.
    ASSERT_TRUE(w.banner(AdPosition::Top));
    EXPECT_NE(w.banner(AdPosition::Top)->id, top);
    // The new banner is listed as soon as it is requested but becomes visible only after its 5
    // frames of loading.
    EXPECT_FALSE(w.banner(AdPosition::Top)->visible);
    w.tw.step(5);
    EXPECT_TRUE(w.banner(AdPosition::Top)->visible);
    // Only the clicked banner was destroyed; the request on closing found no old one left to
    // remove.
    EXPECT_EQ(w.nets->counters().banners_destroyed, 1u);
}

}  // namespace
}  // namespace sk::game
