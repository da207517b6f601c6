#pragma once
// The second, independent banner: a medium rectangle in the bottom-right corner of the screen,
// which the menu and the in-game screen switch on and off as their panels change (through the
// scene object they know as `Adsmanager`). Every show builds a new banner view; the one it
// replaces is destroyed first, so no banner is left on screen that nothing can hide.
#include <memory>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class BannerV2 : public Component {
public:
    std::shared_ptr<BannerView> bannerView2;
    bool Test = true;
    std::string Andriod_Banner_ID;

    void RequestBanner2();
    void Show_Banner2();
    void Hide_Banner2();
    void Destroy_Banner();
    void Destroy_Banner2();

    static void describe(TypeBuilder<BannerV2>& t);

private:
    void HandleOnAdLoaded() {}
    void HandleOnAdFailedToLoad(const AdError& /*error*/) {}
    void HandleOnAdOpened() {}
    void HandleOnAdClosed() {}
    void HandleOnAdLeavingApplication() {}
};

}  // namespace sk::game
