#pragma once
// Drives the game's advertising on both networks. When its scene starts it initialises them,
// keeps a top banner, an interstitial, a rewarded ad and a rewarded interstitial loaded on the
// first network, falls back to the second network's video placements when the first has
// nothing loaded, and pays coins into the store for watched rewarded videos (50 on the first
// network, 100 on the second). Other components find the one instance in the scene.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {
class AdNetworks;
}  // namespace sk

namespace sk::game {

class Ads_Manager : public Component {
public:
    bool Test = true;
    std::shared_ptr<RewardedAd> rewarded_ad;
    std::shared_ptr<BannerView> bannerView;
    std::string Andriod_Banner_ID;
    std::string rewarded_ad_id;
    std::string Interstitial_ad_id;
    std::string Rew_Interstitial_ad_id;
    std::shared_ptr<InterstitialAd> interstitial;
    bool Req_Interstitial_Add = true;
    std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd;
    bool TestMode = false;
    std::string gameID = "";
    std::string bannerID = "Banner_Android";
    std::string interstitialID = "Interstitial_Android";
    std::string rewardedVideoID = "Rewarded_Android";

    void start() override;
    void update() override;

    void RequestBanner();
    void RequestInterstitial();
    void Rew_Int_Request();
    void ShowRewardedInterstitialAd();
    void Show_Interstitial_Ad();
    void ShowInterstitial();
    void showrewardedvideo();
    void ShowRewardedVideo();
    void Destroy_Banner();
    void HideBanner();

    // The second network's listener.
    void OnVideoAdReady(const std::string& placement);
    void OnVideoAdFinished(const std::string& placement, VideoResult result);
    // The same by the result's name ("Failed", "Skipped", "Finished"), for scenes and scenarios.
    void OnVideoAdFinished(const std::string& placement, const std::string& result);
    void OnVideoAdError(const std::string& message);
    void OnVideoAdStarted(const std::string& placement);

    static void describe(TypeBuilder<Ads_Manager>& t);

private:
    AdNetworks* networks() const;
    void Show_Ban();
    void requestrewardedvideo();
    void GetReward();
    void adLoadCallback(std::shared_ptr<RewardedInterstitialAd> ad,
                        const std::optional<std::string>& error);
    void userEarnedRewardCallback(const AdReward& reward);

    void HandleOnAdLoaded() {}
    void HandleOnAdFailedToLoad(const AdError& /*error*/) {}
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdClosed1() {}
    void HandleOnAdLeavingApplication() {}
    void HandleOnUserEarnedReward(const AdReward& reward);
    void HandleRewardedAdClosed();
    void HandleRewardedAdFailedToShow(const AdError& error);
    void HandleAdFailedToPresent(const AdError& error);
    void HandleAdDidPresent();
    void HandleAdDidDismiss();
    void HandlePaidEvent(const AdValue& value);
};

}  // namespace sk::game
