/*
 * Runs a request, show and request-again cycle for the ads of the first network, with the second
 * network's videos as fallback. A request stores a new ad object in a shared_ptr member and binds
 * handlers to it; the events of a shown ad then come back through these handlers, which ask for
 * the next ad, take the banner down or bring it back, and pay coins. Req_Interstitial_Add carries
 * the wish for a new interstitial from the show call to update(). Handlers hold a Ref rather than
 * a plain pointer, so an event that arrives after the component is gone does nothing.
 */
#include "game/ads/Ads_Manager.h"

#include <charconv>

#include "game/ads/AdHandlers.h"
#include "game/state/Keys.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Compat.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace sk::game {

namespace {

// A double as the network's own text form prints it: shortest round trip ("10", "0.5").
std::string double_text(double v) {
    char buf[64];
    // No terminating zero is written, so the string is built from the range that ends at `end`. A
    // failed conversion gives empty text.
    auto [end, ec] = sk::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

void Ads_Manager::describe(TypeBuilder<Ads_Manager>& t) {
    t.field("Test", &Ads_Manager::Test);
    t.field("Andriod_Banner_ID", &Ads_Manager::Andriod_Banner_ID);
    t.field("rewarded_ad_id", &Ads_Manager::rewarded_ad_id);
    t.field("Interstitial_ad_id", &Ads_Manager::Interstitial_ad_id);
    t.field("Rew_Interstitial_ad_id", &Ads_Manager::Rew_Interstitial_ad_id);
    t.field("Req_Interstitial_Add", &Ads_Manager::Req_Interstitial_Add);
    t.field("TestMode", &Ads_Manager::TestMode);
    t.field("gameID", &Ads_Manager::gameID);
    t.field("bannerID", &Ads_Manager::bannerID);
    t.field("interstitialID", &Ads_Manager::interstitialID);
    t.field("rewardedVideoID", &Ads_Manager::rewardedVideoID);
    t.op("RequestBanner", &Ads_Manager::RequestBanner);
    t.op("RequestInterstitial", &Ads_Manager::RequestInterstitial);
    t.op("Rew_Int_Request", &Ads_Manager::Rew_Int_Request);
    t.op("ShowRewardedInterstitialAd", &Ads_Manager::ShowRewardedInterstitialAd);
    t.op("Show_Interstitial_Ad", &Ads_Manager::Show_Interstitial_Ad);
    t.op("ShowInterstitial", &Ads_Manager::ShowInterstitial);
    t.op("showrewardedvideo", &Ads_Manager::showrewardedvideo);
    t.op("ShowRewardedVideo", &Ads_Manager::ShowRewardedVideo);
    t.op("Destroy_Banner", &Ads_Manager::Destroy_Banner);
    t.op("HideBanner", &Ads_Manager::HideBanner);
    t.op("OnVideoAdReady", &Ads_Manager::OnVideoAdReady);
    // The name is overloaded, so the cast has to pick one. Scenes get the form that takes the
    // result as text.
    t.op("OnVideoAdFinished",
         static_cast<void (Ads_Manager::*)(const std::string&, const std::string&)>(
             &Ads_Manager::OnVideoAdFinished));
    t.op("OnVideoAdError", &Ads_Manager::OnVideoAdError);
    t.op("OnVideoAdStarted", &Ads_Manager::OnVideoAdStarted);
}

// Null when the world has no ad system. Callers test for that and do nothing, so the component
// also works in a world without ads.
AdNetworks* Ads_Manager::networks() const { return world().system<AdNetworks>(); }

void Ads_Manager::start() {
    AdNetworks* nets = networks();
    if (!nets) return;
    nets->mobile().initialize([] {});
    requestrewardedvideo();
    RequestBanner();
    Rew_Int_Request();
    // Clearing the flag here keeps the first update() from requesting a second interstitial. If
    // the scene sets the field to false, no interstitial is requested at start.
    if (Req_Interstitial_Add) {
        RequestInterstitial();
        Req_Interstitial_Add = false;
    }
    nets->video().initialize(gameID, TestMode);
    VideoAdsListener l;
    l.on_ready = ad_handler(this, &Ads_Manager::OnVideoAdReady);
    // Picks the VideoResult overload, since the network reports an enum value and not the text
    // that scenes pass.
    l.on_finished =
        ad_handler(this, static_cast<void (Ads_Manager::*)(const std::string&, VideoResult)>(
                             &Ads_Manager::OnVideoAdFinished));
    l.on_error = ad_handler(this, &Ads_Manager::OnVideoAdError);
    l.on_started = ad_handler(this, &Ads_Manager::OnVideoAdStarted);
    nets->video().add_listener(std::move(l));
}

// Show_Interstitial_Ad() raises the flag and the next update() answers it with a single request,
// so one show leads to one new interstitial and not to one per frame.
void Ads_Manager::update() {
    if (Req_Interstitial_Add) {
        RequestInterstitial();
        Req_Interstitial_Add = false;
    }
}

void Ads_Manager::RequestBanner() {
    AdNetworks* nets = networks();
    if (!nets) return;
    const std::string id = choose_unit_id(nets->runs_on_android(), Test,
                                          nets->settings().test_banner_id, Andriod_Banner_ID);
    // The view being replaced would otherwise stay on screen with nothing left to hide it.
    if (bannerView) bannerView->destroy();
    bannerView = nets->mobile().create_banner(id, AdSize::SmartBanner, AdPosition::Top);
    // With no view made, bannerView stays null, and the null tests in the other banner methods
    // turn them into no-ops.
    if (!bannerView) return;
    bannerView->load(AdRequest{});
    bannerView->on_loaded += ad_handler(this, &Ads_Manager::HandleOnAdLoaded);
    bannerView->on_failed_to_load += ad_handler(this, &Ads_Manager::HandleOnAdFailedToLoad);
    bannerView->on_opening += ad_handler(this, &Ads_Manager::HandleOnAdOpened);
    bannerView->on_closed += ad_handler(this, &Ads_Manager::HandleOnAdClosed);
    bannerView->on_leaving_application +=
        ad_handler(this, &Ads_Manager::HandleOnAdLeavingApplication);
}

void Ads_Manager::RequestInterstitial() {
    AdNetworks* nets = networks();
    if (!nets) return;
    const std::string id = choose_unit_id(
        nets->runs_on_android(), Test, nets->settings().test_interstitial_id, Interstitial_ad_id);
    interstitial = nets->mobile().create_interstitial(id);
    if (!interstitial) return;
    // Bound before load(), so an event raised during the load already finds its handler.
    interstitial->on_loaded += ad_handler(this, &Ads_Manager::HandleOnAdLoaded);
    interstitial->on_failed_to_load += ad_handler(this, &Ads_Manager::HandleOnAdFailedToLoad);
    interstitial->on_opening += ad_handler(this, &Ads_Manager::HandleOnAdOpened);
    interstitial->on_closed += ad_handler(this, &Ads_Manager::HandleOnAdClosed);
    interstitial->on_leaving_application +=
        ad_handler(this, &Ads_Manager::HandleOnAdLeavingApplication);
    interstitial->load(AdRequest{});
}

void Ads_Manager::Rew_Int_Request() {
    AdNetworks* nets = networks();
    if (!nets) return;
    nets->mobile().load_rewarded_interstitial(
        Rew_Interstitial_ad_id, AdRequest{},
        [self = Ref<Ads_Manager>(this)](std::shared_ptr<RewardedInterstitialAd> ad,
                                        std::optional<std::string> error) {
            // The answer may come after the component has been destroyed; self.get() is then null
            // and the ad is dropped.
            if (Ads_Manager* m = self.get()) m->adLoadCallback(std::move(ad), error);
        });
}

void Ads_Manager::adLoadCallback(std::shared_ptr<RewardedInterstitialAd> ad,
                                 const std::optional<std::string>& error) {
    // A failed load leaves an ad from an earlier request in place.
    if (error || !ad) return;
    rewardedInterstitialAd = std::move(ad);
    rewardedInterstitialAd->on_failed_to_present +=
        ad_handler(this, &Ads_Manager::HandleAdFailedToPresent);
    rewardedInterstitialAd->on_did_present += ad_handler(this, &Ads_Manager::HandleAdDidPresent);
    rewardedInterstitialAd->on_did_dismiss += ad_handler(this, &Ads_Manager::HandleAdDidDismiss);
    rewardedInterstitialAd->on_paid_event += ad_handler(this, &Ads_Manager::HandlePaidEvent);
}

void Ads_Manager::ShowRewardedInterstitialAd() {
    AdNetworks* nets = networks();
    if (!nets) return;
    // No is_loaded() test is needed: adLoadCallback() stores an ad only after a load that gave no
    // error.
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->show(ad_handler(this, &Ads_Manager::userEarnedRewardCallback));
        return;
    }
    if (nets->video().is_ready(interstitialID)) nets->video().show(interstitialID);
}

void Ads_Manager::Show_Interstitial_Ad() {
    AdNetworks* nets = networks();
    if (!nets) return;
    if (interstitial && interstitial->is_loaded()) {
        interstitial->show();
        // Set only when the first network's ad was shown. The video fallback below does not use up
        // `interstitial`, so it asks for no replacement.
        Req_Interstitial_Add = true;
    } else if (nets->video().is_ready(interstitialID)) {
        nets->video().show(interstitialID);
    }
}

// Uses the second network alone, whereas Show_Interstitial_Ad() tries the first one before it.
void Ads_Manager::ShowInterstitial() {
    AdNetworks* nets = networks();
    if (nets && nets->video().is_ready(interstitialID)) nets->video().show(interstitialID);
}

void Ads_Manager::showrewardedvideo() {
    AdNetworks* nets = networks();
    if (!nets) return;
    if (rewarded_ad && rewarded_ad->is_loaded()) {
        // The banner goes before the rewarded ad covers the screen; HandleRewardedAdClosed()
        // requests a new one. The video fallback leaves the banner alone.
        Destroy_Banner();
        rewarded_ad->show();
    } else if (nets->video().is_ready(rewardedVideoID)) {
        nets->video().show(rewardedVideoID);
    }
}

void Ads_Manager::ShowRewardedVideo() {
    if (AdNetworks* nets = networks()) nets->video().show(rewardedVideoID);
}

void Ads_Manager::Destroy_Banner() {
    // The pointer stays set after destroy(), so a non-null bannerView does not mean that a banner
    // is on screen, and RequestBanner() calls destroy() on the same view once more.
    if (bannerView) bannerView->destroy();
}

// Acts on the second network's banner; bannerView belongs to the first network and is not touched.
void Ads_Manager::HideBanner() {
    if (AdNetworks* nets = networks()) nets->video().hide_banner();
}

void Ads_Manager::Show_Ban() { RequestBanner(); }

// Replaces the held rewarded ad with a new one. It runs at start and again after a reward, a close
// or a failed show, so that the next ad is already loading when the player asks for it.
void Ads_Manager::requestrewardedvideo() {
    AdNetworks* nets = networks();
    if (!nets) return;
    rewarded_ad = nets->mobile().create_rewarded(rewarded_ad_id);
    if (!rewarded_ad) return;
    rewarded_ad->on_earned_reward += ad_handler(this, &Ads_Manager::HandleOnUserEarnedReward);
    rewarded_ad->on_closed += ad_handler(this, &Ads_Manager::HandleRewardedAdClosed);
    rewarded_ad->on_failed_to_show += ad_handler(this, &Ads_Manager::HandleRewardedAdFailedToShow);
    rewarded_ad->load(AdRequest{});
}

// Adds 100 coins to the stored count, so 250 becomes 350. Without a stored count it writes 100.
void Ads_Manager::GetReward() {
    Prefs& p = prefs_of(world());
    if (p.has_key(keys::coins))
        p.set_int(keys::coins, p.get_int(keys::coins) + 100);
    else
        p.set_int(keys::coins, 100);
}

void Ads_Manager::userEarnedRewardCallback(const AdReward& /*reward*/) {}

// Bound to both the banner and the interstitial, so opening either one removes the banner.
// HandleOnAdClosed() serves the same two and builds a new banner.
void Ads_Manager::HandleOnAdOpened() { Destroy_Banner(); }

void Ads_Manager::HandleOnAdClosed() { RequestBanner(); }

void Ads_Manager::HandleOnUserEarnedReward(const AdReward& reward) {
    requestrewardedvideo();
    log("HandleRewardedAdRewarded event received for " + double_text(reward.amount) + " " +
        reward.type);
    Prefs& p = prefs_of(world());
    // The payment is a fixed 50, whatever reward.amount says: 120 coins become 170 even if the log
    // line above reports 10.
    p.set_int(keys::coins, p.get_int(keys::coins) + 50);
}

void Ads_Manager::HandleRewardedAdClosed() {
    requestrewardedvideo();
    RequestBanner();
}

void Ads_Manager::HandleRewardedAdFailedToShow(const AdError& /*error*/) { requestrewardedvideo(); }

void Ads_Manager::HandleAdFailedToPresent(const AdError& /*error*/) {
    log("Rewarded interstitial ad has failed to present.");
}

void Ads_Manager::HandleAdDidPresent() {
    // Hidden and not destroyed, so HandleAdDidDismiss() can show the same view again without a new
    // request.
    if (bannerView) bannerView->hide();
    log("Rewarded interstitial ad has presented.");
}

void Ads_Manager::HandleAdDidDismiss() {
    log("Rewarded interstitial ad has dismissed presentation.");
    if (bannerView) bannerView->show();
}

void Ads_Manager::HandlePaidEvent(const AdValue& /*value*/) {
    log("Rewarded interstitial ad has received a paid event.");
}

void Ads_Manager::OnVideoAdReady(const std::string& /*placement*/) {}

void Ads_Manager::OnVideoAdFinished(const std::string& placement, VideoResult result) {
    // Both conditions must hold: a skipped or failed video pays nothing, and neither does an
    // interstitial placement watched to its end.
    if (result == VideoResult::Finished && placement == rewardedVideoID) GetReward();
}

void Ads_Manager::OnVideoAdFinished(const std::string& placement, const std::string& result) {
    // Just these two spellings count. Other text, such as "Skipped", is dropped here, which loses
    // nothing because the overload above acts only on Finished.
    if (result == "Finished" || result == "finished")
        OnVideoAdFinished(placement, VideoResult::Finished);
}

void Ads_Manager::OnVideoAdError(const std::string& /*message*/) {}

void Ads_Manager::OnVideoAdStarted(const std::string& /*placement*/) {}

}  // namespace sk::game
