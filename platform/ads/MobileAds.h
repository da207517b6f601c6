#pragma once
// The first ad network as the game sees it: initialisation, banner views, interstitials,
// rewarded ads and rewarded interstitials. Ad objects are handles the game keeps; each raises
// its events in the frame's delivery step (never inside the call that caused them). A handle
// outlives nothing: when the scene goes, the network forgets every ad and raises no more events.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace sk {

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Takes the view off the screen for good; later calls do nothing.
    virtual void destroy() = 0;

    AdEvent<> on_loaded;
    AdEvent<AdError> on_failed_to_load;
    AdEvent<> on_opening;
    AdEvent<> on_closed;
    AdEvent<> on_leaving_application;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;

    AdEvent<> on_loaded;
    AdEvent<AdError> on_failed_to_load;
    AdEvent<> on_opening;
    AdEvent<> on_closed;
    AdEvent<> on_leaving_application;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;

    AdEvent<> on_loaded;
    AdEvent<AdError> on_failed_to_load;
    AdEvent<> on_opening;
    AdEvent<AdReward> on_earned_reward;
    AdEvent<> on_closed;
    AdEvent<AdError> on_failed_to_show;
};

class RewardedInterstitialAd {
public:
    virtual ~RewardedInterstitialAd() = default;
    // Presents the ad; `on_earned_reward` runs once the viewer has earned it.
    virtual void show(std::function<void(const AdReward&)> on_earned_reward) = 0;

    AdEvent<AdError> on_failed_to_present;
    AdEvent<> on_did_present;
    AdEvent<> on_did_dismiss;
    AdEvent<AdValue> on_paid_event;
};

class MobileAds {
public:
    // The load callback of a rewarded interstitial: the ad, or nullptr and an error message.
    using RewardedInterstitialLoaded = std::function<void(std::shared_ptr<RewardedInterstitialAd>,
                                                          std::optional<std::string> error)>;

    virtual ~MobileAds() = default;
    virtual void initialize(std::function<void()> on_complete) = 0;
    virtual std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                                      AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) = 0;
    virtual void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request,
                                            RewardedInterstitialLoaded on_loaded) = 0;
};

}  // namespace sk
