// The simulated ad networks: loads and shows take their time in unscaled seconds (also while the
// game's time is stopped), fail on demand, and raise every event in the frame's delivery pass,
// never inside the call that caused it; a scene's ads, listeners and pending events go with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSimulation.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Holds one simulated world and a log of what its ads raised, so a test compares whole event
// sequences instead of setting flags. The handlers made below keep a pointer to this object, so a
// Net has to stay where it was built and outlive the last frame stepped.
struct Net {
    // At 0.1 s a frame, the default settings give a load of 0.5 s = 5 frames and a show of 1.0 s =
    // 10 frames; the step counts in the tests follow from that.
    test::TestWorld tw{0.1};  // ten frames a second keeps the delays in round frame counts
    AdNetworks* ads = nullptr;
    std::vector<std::string> events;

    // The argument is the raw JSON text of the scene's "ads" block, spliced into an otherwise
    // empty scene. The networks are fetched after the load, so they already carry these settings.
    explicit Net(const std::string& settings = R"({"load_delay": 0.5, "show_duration": 1.0})") {
        tw.load_json(R"({"settings": {"ads": )" + settings + R"(}, "objects": []})");
        ads = tw->system<AdNetworks>();
    }
    // The label is captured by value because the handler runs frames later, when the argument is
    // gone.
    std::function<void()> note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
    std::function<void(const AdError&)> note_error(std::string what) {
        return [this, what](const AdError& e) { events.push_back(what + ": " + e.message); };
    }
    // Each entry starts with the callback's name. A finish also carries the placement and the
    // result, as in "finished Rewarded_Android skipped", so one string checks all three.
    VideoAdsListener listener() {
        VideoAdsListener l;
        l.on_ready = [this](const std::string& p) { events.push_back("ready " + p); };
        l.on_started = [this](const std::string& p) { events.push_back("started " + p); };
        l.on_error = [this](const std::string& m) { events.push_back("error " + m); };
        l.on_finished = [this](const std::string& p, VideoResult r) {
            events.push_back(std::string("finished ") + p + " " + video_result_name(r));
        };
        return l;
    }
};

using Events = std::vector<std::string>;

// Parses the block directly, without a world. The second argument is the path that error messages
// begin with, and a bad key's name is appended to it.
TEST(AdSettingsTest, SceneBlockSetsKeysAndRejectsBadOnesByName) {
    const AdSettings s = AdSettings::from_json(
        Json::parse(
            R"({"android": false, "load_delay": 0.25, "fail_video": true, "reward_type": "gems",
                        "placements": ["a", "b"]})"),
        "s.json:/settings/ads");
    EXPECT_FALSE(s.android);
    EXPECT_EQ(s.load_delay, 0.25f);
    EXPECT_TRUE(s.fail_video);
    EXPECT_EQ(s.reward_type, "gems");
    EXPECT_EQ(s.placements, (std::vector<std::string>{"a", "b"}));
    // The block above does not mention this key, so its built-in default has to survive the parse.
    EXPECT_EQ(s.test_banner_id, "ca-app-pub-3940256099942544/6300978111");

    struct Case {
        const char* block;
        const char* message;
    };
    // The messages are beginnings, not whole texts: the unknown-key one stops inside its list of
    // known keys and the bool one before the type it got, so a new setting does not break these
    // rows.
    const Case cases[] = {
        {R"([])", "s.json:/settings/ads: expected an object, got an array"},
        {R"({"loaddelay": 1})",
         "s.json:/settings/ads/loaddelay: unknown ads setting (known: android, "},
        {R"({"android": 1})", "s.json:/settings/ads/android: expected a bool, got "},
        {R"({"show_duration": -1})",
         "s.json:/settings/ads/show_duration: -1 is outside 0..86400 seconds"},
        {R"({"placements": ["a", 2]})",
         "s.json:/settings/ads/placements: expected an array of strings"},
    };
    for (const Case& c : cases) {
        try {
            AdSettings::from_json(Json::parse(c.block), "s.json:/settings/ads");
            // Reached only when nothing was thrown. An exception other than SceneError is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << c.block << " was accepted";
        } catch (const SceneError& e) {
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a "starts with" check.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(AdNetworksTest, BannerLoadsAfterItsDelayInUnscaledTimeAndRaisesNothingInsideTheCall) {
    Net n;
    // A new time scale takes effect with the next frame, hence the step before the banner is made.
    // From there game time stands still, and only unscaled time can finish the load.
    n.tw->clock().set_time_scale(0.0f);
    n.tw.step();
    auto b = n.ads->mobile().create_banner("unit-b", AdSize::SmartBanner, AdPosition::Top);
    b->load(AdRequest{});
    // Attached after the call that loads: it still hears the outcome.
    b->on_loaded += n.note("loaded");
    EXPECT_TRUE(n.events.empty());
    // Four frames are 0.4 s, just short of the 0.5 s delay; the single step below reaches it.
    n.tw.step(4);
    EXPECT_TRUE(n.events.empty());
    EXPECT_EQ(n.ads->banners_on_screen(), 0);
    n.tw.step();
    EXPECT_EQ(n.events, Events{"loaded"});
    ASSERT_EQ(n.ads->banners().size(), 1u);
    EXPECT_EQ(n.ads->banners()[0].unit_id, "unit-b");
    // Nothing called show(): a banner appears by itself once loaded, and show() is needed only
    // after hide().
    EXPECT_TRUE(n.ads->banners()[0].visible);

    b->hide();
    EXPECT_EQ(n.ads->banners_on_screen(), 0);
    b->show();
    EXPECT_EQ(n.ads->banners_on_screen(), 1);
    b->destroy();
    // A second destroy is harmless and is not counted, so the destroyed counter below stays at 1.
    b->destroy();
    EXPECT_TRUE(n.ads->banners().empty());
    EXPECT_EQ(n.ads->counters().banners_created, 1u);
    EXPECT_EQ(n.ads->counters().banners_destroyed, 1u);
}

TEST(AdNetworksTest, LoadsFailOnDemandOrWithoutAUnitId) {
    struct Case {
        const char* settings;
        const char* unit;
        const char* expect;
    };
    // The last row turns on another kind's failure, which must leave banners alone. With a delay
    // of 0 the outcome still waits for the next step.
    const Case cases[] = {
        {R"({"load_delay": 0, "fail_banner": true})", "u", "failed: no fill"},
        {R"({"load_delay": 0})", "", "failed: ad unit id is empty"},
        {R"({"load_delay": 0, "fail_interstitial": true})", "u", "loaded"},
    };
    for (const Case& c : cases) {
        Net n(c.settings);
        auto b = n.ads->mobile().create_banner(c.unit, AdSize::Banner, AdPosition::Bottom);
        b->on_loaded += n.note("loaded");
        b->on_failed_to_load += n.note_error("failed");
        b->load(AdRequest{});
        n.tw.step();
        EXPECT_EQ(n.events, Events{c.expect}) << c.settings;
    }
}

TEST(AdNetworksTest, RewardedAdPaysAtItsEndThenClosesAndIsUsedUp) {
    Net n;
    auto r = n.ads->mobile().create_rewarded("unit-r");
    r->on_earned_reward +=
        [&](const AdReward& w) { n.events.push_back("reward " + std::to_string(w.amount)); };
    r->on_closed += n.note("closed");
    r->on_failed_to_show += n.note_error("failed");
    // Showing before any load is refused, and the refusal arrives as an event in the next frame.
    r->show();
    n.tw.step();
    EXPECT_EQ(n.events, Events{"failed: ad is not loaded"});
    n.events.clear();

    r->load(AdRequest{});
    n.tw.step(5);
    ASSERT_TRUE(r->is_loaded());
    r->show();
    // The load is spent as soon as the show starts, not when it ends, so another show needs a new
    // load.
    EXPECT_FALSE(r->is_loaded());
    ASSERT_TRUE(n.ads->shown_ad());
    EXPECT_EQ(n.ads->shown_ad()->kind, AdKind::Rewarded);
    EXPECT_EQ(n.ads->shown_ad()->unit, "unit-r");
    // Nine of the ten frames leave 0.1 s. The comparison has a tolerance because the remaining
    // time is worked out in floating point.
    n.tw.step(9);
    EXPECT_TRUE(n.events.empty());
    EXPECT_NEAR(n.ads->shown_ad()->time_left, 0.1f, 1e-4f);
    n.tw.step();
    // Reward and close fall in the same frame, and the reward must come first. The amount is the
    // default, since the settings name none; std::to_string prints six decimals.
    EXPECT_EQ(n.events, (Events{"reward 10.000000", "closed"}));
    EXPECT_FALSE(n.ads->shown_ad());
    EXPECT_EQ(n.ads->counters().rewarded_shown, 1u);
    EXPECT_EQ(n.ads->counters().rewards_paid, 1u);
}

TEST(AdNetworksTest, AWindowClosesAnEndedAdItselfAndASkippedOneEarnsNothing) {
    Net n;
    // With automatic closing off, an ad that has played to its end stays up until close_ad() is
    // called. The reward is tied to the end and does not wait for the close.
    n.ads->set_auto_close(false);
    auto r = n.ads->mobile().create_rewarded("unit-r");
    r->on_earned_reward += [&](const AdReward&) { n.events.push_back("reward"); };
    r->on_closed += n.note("closed");
    r->load(AdRequest{});
    n.tw.step(5);
    r->show();
    EXPECT_FALSE(n.ads->close_ad());  // still playing
    n.tw.step(10);
    EXPECT_EQ(n.events, Events{"reward"});
    ASSERT_TRUE(n.ads->shown_ad());
    EXPECT_TRUE(n.ads->shown_ad()->can_close);
    // An ended ad can no longer be skipped, only closed; close_ad() is the reverse and refuses
    // while the ad still plays.
    EXPECT_FALSE(n.ads->skip_ad());
    EXPECT_TRUE(n.ads->close_ad());
    EXPECT_EQ(n.events, Events{"reward"});
    n.tw.step();
    EXPECT_EQ(n.events, (Events{"reward", "closed"}));

    n.events.clear();
    // The same object can be loaded and shown again after it closed.
    r->load(AdRequest{});
    n.tw.step(5);
    r->show();
    n.tw.step(3);
    // Skipped after 0.3 s of 1.0 s. The skip also closes the ad, with no close_ad() even though
    // automatic closing is off, and the 20 frames after it show that no late reward follows.
    EXPECT_TRUE(n.ads->skip_ad());
    n.tw.step(20);
    EXPECT_EQ(n.events, Events{"closed"});
    EXPECT_EQ(n.ads->counters().rewards_paid, 1u);
}

TEST(AdNetworksTest, OneFullScreenAdAtATime) {
    Net n(R"({"load_delay": 0, "show_duration": 1.0})");
    auto r = n.ads->mobile().create_rewarded("unit-r");
    auto i = n.ads->mobile().create_interstitial("unit-i");
    r->on_failed_to_show += n.note_error("rewarded failed");
    i->on_opening += n.note("interstitial opening");
    r->load(AdRequest{});
    i->load(AdRequest{});
    n.tw.step();
    i->show();
    r->show();
    n.tw.step();
    EXPECT_EQ(n.events, (Events{"interstitial opening", "rewarded failed: another ad is showing"}));
    // A refused show does not use up the load, so the rewarded ad can still be shown later.
    EXPECT_TRUE(r->is_loaded());
    EXPECT_EQ(n.ads->shown_ad()->kind, AdKind::Interstitial);
}

TEST(AdNetworksTest, RewardedInterstitialLoadsThroughItsCallbackAndShowsOnce) {
    Net n(R"({"load_delay": 0.5, "show_duration": 1.0, "reward_amount": 2.5})");
    std::shared_ptr<RewardedInterstitialAd> ad;
    // This kind has no object until its load succeeds: the callback receives either the ad or an
    // error text. The test keeps the ad in its own pointer so that it can attach handlers and show
    // it later.
    n.ads->mobile().load_rewarded_interstitial(
        "unit-ri", AdRequest{},
        [&](std::shared_ptr<RewardedInterstitialAd> a, std::optional<std::string> err) {
            n.events.push_back(err ? "error " + *err : "loaded");
            ad = std::move(a);
        });
    n.tw.step(5);
    ASSERT_EQ(n.events, Events{"loaded"});
    n.events.clear();
    ad->on_did_present += n.note("present");
    ad->on_paid_event += [&](const AdValue&) { n.events.push_back("paid"); };
    ad->on_did_dismiss += n.note("dismiss");
    ad->on_failed_to_present += n.note_error("failed");
    ad->show([&](const AdReward& w) { n.events.push_back("reward " + std::to_string(w.amount)); });
    n.tw.step(10);
    EXPECT_EQ(n.events, (Events{"present", "paid", "reward 2.500000", "dismiss"}));
    n.events.clear();
    // A shown ad of this kind is finished for good; unlike the rewarded ad it has to be requested
    // anew. The reward callback may be null here, as the show is refused anyway.
    ad->show(nullptr);
    n.tw.step();
    EXPECT_EQ(n.events, Events{"failed: ad has already been shown"});

    Net f(R"({"load_delay": 0, "fail_rewarded_interstitial": true})");
    f.ads->mobile().load_rewarded_interstitial(
        "unit-ri", AdRequest{},
        [&](std::shared_ptr<RewardedInterstitialAd> a, std::optional<std::string> err) {
            // A failure counts only if the error comes with a null ad; an error with an ad would
            // be logged as "loaded" and fail the check.
            f.events.push_back(err && !a ? "error " + *err : "loaded");
        });
    f.tw.step();
    EXPECT_EQ(f.events, Events{"error no fill"});
}

TEST(AdNetworksTest, VideoPlacementsGetReadyPlayAndReload) {
    Net n;
    n.ads->video().add_listener(n.listener());
    // Initializing starts the load of every configured placement with no request for each. The
    // settings name none here, so the three defaults get ready, in their listed order.
    n.ads->video().initialize("1234567", true);
    EXPECT_TRUE(n.ads->video_initialized());
    EXPECT_EQ(n.ads->video_game_id(), "1234567");
    EXPECT_FALSE(n.ads->video().is_ready("Rewarded_Android"));
    n.tw.step(5);
    EXPECT_EQ(n.events, (Events{"ready Banner_Android", "ready Interstitial_Android",
                                "ready Rewarded_Android"}));
    n.events.clear();

    n.ads->video().show("Rewarded_Android");
    EXPECT_FALSE(n.ads->video().is_ready("Rewarded_Android"));
    // A refused show raises two events, an error and then a finish marked failed, so code waiting
    // only for the finish is not left hanging. The unknown placement below behaves the same way.
    n.ads->video().show("Interstitial_Android");  // one at a time
    n.ads->video().show("Nope");
    n.tw.step();
    EXPECT_EQ(n.events, (Events{"started Rewarded_Android", "error another ad is showing",
                                "finished Interstitial_Android failed",
                                "error placement Nope is not ready", "finished Nope failed"}));
    n.events.clear();
    // With the step above this makes ten frames, the full second. Only the video that really
    // played counts as shown and pays.
    n.tw.step(9);
    EXPECT_EQ(n.events, Events{"finished Rewarded_Android finished"});
    EXPECT_EQ(n.ads->counters().videos_shown, 1u);
    EXPECT_EQ(n.ads->counters().rewards_paid, 1u);
    // Half a second after its end the placement is ready again without a new request.
    n.tw.step(5);
    EXPECT_TRUE(n.ads->video().is_ready("Rewarded_Android"));

    n.events.clear();
    // Still ready from the first load, because its refused show above did not spend it.
    n.ads->video().show("Interstitial_Android");
    n.tw.step(2);
    n.ads->skip_ad();
    n.tw.step();
    EXPECT_EQ(n.events,
              (Events{"started Interstitial_Android", "finished Interstitial_Android skipped"}));
    EXPECT_EQ(n.ads->counters().rewards_paid, 1u);
}

TEST(AdNetworksTest, FailingVideoPlacementsReportErrorsAndNeverGetReady) {
    Net n(R"({"load_delay": 0, "fail_video": true, "placements": ["Rewarded_Android"]})");
    n.ads->video().add_listener(n.listener());
    n.ads->video().initialize("", false);
    // Three frames with no delay give a single error, so the failed load is not repeated in that
    // time.
    n.tw.step(3);
    EXPECT_EQ(n.events, Events{"error placement Rewarded_Android failed to load"});
    EXPECT_FALSE(n.ads->video().is_ready("Rewarded_Android"));
}

TEST(AdNetworksTest, ASceneChangeForgetsAdsListenersAndPendingEvents) {
    Net n;
    auto b = n.ads->mobile().create_banner("unit-b", AdSize::Banner, AdPosition::Top);
    b->on_loaded += n.note("loaded");
    b->load(AdRequest{});
    n.ads->video().add_listener(n.listener());
    n.ads->video().initialize("g", false);
    // Replaces the scene while the banner, the placements and their events are still pending. The
    // networks and the log outlive it, so anything left over would show up in the 20 frames (2 s)
    // that follow.
    n.tw.load_json(R"({"objects": []})");
    n.tw.step(20);
    EXPECT_TRUE(n.events.empty());
    EXPECT_TRUE(n.ads->banners().empty());
    EXPECT_FALSE(n.ads->video_initialized());
    // An ad of the old scene does nothing any more.
    b->load(AdRequest{});
    n.tw.step(20);
    EXPECT_TRUE(n.events.empty());
    // The new scene has no "ads" block: the defaults are back.
    EXPECT_EQ(n.ads->settings().load_delay, 1.0f);
}

TEST(AdNetworksTest, StateJsonNamesBannersTheShownAdAndCounters) {
    Net n(R"({"load_delay": 0, "show_duration": 1.0})");
    auto b =
        n.ads->mobile().create_banner("unit-b", AdSize::MediumRectangle, AdPosition::BottomRight);
    b->load(AdRequest{});
    auto i = n.ads->mobile().create_interstitial("unit-i");
    i->load(AdRequest{});
    n.tw.step();
    i->show();
    // Read right after show() with no frame between, so time_left is still the full second.
    const auto j = n.ads->state_json();
    // The dumped text is compared, so the order of the keys is part of the check as well as their
    // values.
    EXPECT_EQ(
        j["banners"].dump(),
        R"([{"id":1,"unit_id":"unit-b","size":"medium_rectangle","position":"bottom_right","loaded":true,"visible":true}])");
    EXPECT_EQ(j["shown"].dump(),
              R"({"kind":"interstitial","unit":"unit-i","time_left":1.0,"can_close":false})");
    // The banner on screen is not included in this count; the interstitial is its only entry.
    EXPECT_EQ(j["ads_shown"], 1);
    EXPECT_EQ(j["shown_by_kind"]["interstitial"], 1);
}

// The component sets load_delay to 0.2 over the scene's 3, while show_duration, which it leaves
// out, keeps the scene's 1. Its auto_close reaches the networks too.
TEST(AdSimulationTest, ItsFieldsAreTheLiveSettingsAndWinOverTheScenesBlock) {
    test::TestWorld tw{0.1};
    tw.load_json(R"({"settings": {"ads": {"load_delay": 3, "show_duration": 1}},
                    "objects": [{"id": "sim", "components": [
                      {"type": "AdSimulation", "load_delay": 0.2, "fail_video": true, "auto_close": false}]}]})");
    AdNetworks* ads = tw->system<AdNetworks>();
    AdSimulation* sim = tw.find<AdSimulation>();
    EXPECT_EQ(ads->settings().load_delay, 0.2f);
    EXPECT_EQ(ads->settings().show_duration, 1.0f);
    EXPECT_TRUE(ads->settings().fail_video);
    EXPECT_FALSE(ads->auto_close());
    // A negative value set on the live component is raised to 0, whereas the scene block rejects
    // one with an error.
    sim->set_setting<&AdSettings::show_duration>(-4.0f);
    EXPECT_EQ(sim->setting<&AdSettings::show_duration>(), 0.0f);

    // The viewer's part: the ad waits for its close once it has ended.
    std::vector<std::string> events;
    auto i = ads->mobile().create_interstitial("unit-i");
    i->on_closed += [&] { events.push_back("closed"); };
    i->load(AdRequest{});
    tw.step(2);
    ASSERT_TRUE(i->is_loaded());
    i->show();
    // Even with a duration of 0 the ad is up right after the call. It ends during the steps and
    // then stays, closable, because auto_close is false.
    ASSERT_TRUE(ads->shown_ad());
    tw.step(3);
    ASSERT_TRUE(ads->shown_ad());
    EXPECT_TRUE(ads->shown_ad()->can_close);
    sim->close_ad();
    tw.step();
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    ads->set_auto_close(true);
}

}  // namespace
}  // namespace sk
