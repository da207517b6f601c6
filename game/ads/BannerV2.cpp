/*
 * Keeps at most one corner banner in bannerView2 and rebuilds it on each show. Show_Banner2() goes
 * through RequestBanner2(), which destroys the held view, creates another and loads it; hiding and
 * destroying act on whichever view is held and do nothing before the first request.
 */
#include "game/ads/BannerV2.h"

#include "game/ads/AdHandlers.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"

namespace sk::game {

void BannerV2::describe(TypeBuilder<BannerV2>& t) {
    t.field("Test", &BannerV2::Test);
    t.field("Andriod_Banner_ID", &BannerV2::Andriod_Banner_ID);
    t.op("RequestBanner2", &BannerV2::RequestBanner2);
    t.op("Show_Banner2", &BannerV2::Show_Banner2);
    t.op("Hide_Banner2", &BannerV2::Hide_Banner2);
    t.op("Destroy_Banner", &BannerV2::Destroy_Banner);
    t.op("Destroy_Banner2", &BannerV2::Destroy_Banner2);
}

void BannerV2::RequestBanner2() {
    AdNetworks* nets = world().system<AdNetworks>();
    if (!nets) return;
    const std::string id = choose_unit_id(nets->runs_on_android(), Test,
                                          nets->settings().test_banner_id, Andriod_Banner_ID);
    // The view being replaced would otherwise stay on screen with nothing left to hide it.
    if (bannerView2) bannerView2->destroy();
    bannerView2 =
        nets->mobile().create_banner(id, AdSize::MediumRectangle, AdPosition::BottomRight);
    // The old view is already destroyed by now, so a failed creation leaves no banner at all.
    if (!bannerView2) return;
    bannerView2->load(AdRequest{});
    bannerView2->on_loaded += ad_handler(this, &BannerV2::HandleOnAdLoaded);
    bannerView2->on_failed_to_load += ad_handler(this, &BannerV2::HandleOnAdFailedToLoad);
    bannerView2->on_opening += ad_handler(this, &BannerV2::HandleOnAdOpened);
    bannerView2->on_closed += ad_handler(this, &BannerV2::HandleOnAdClosed);
    bannerView2->on_leaving_application +=
        ad_handler(this, &BannerV2::HandleOnAdLeavingApplication);
}

void BannerV2::Show_Banner2() { RequestBanner2(); }

// The hidden view stays held but is not shown again: after show, hide, show, the second show
// destroys it and loads a new one.
void BannerV2::Hide_Banner2() {
    if (bannerView2) bannerView2->hide();
}

void BannerV2::Destroy_Banner() {
    if (bannerView2) bannerView2->destroy();
}

// Does the same as Destroy_Banner(); describe() registers both names, so scenes can use either.
void BannerV2::Destroy_Banner2() {
    if (bannerView2) bannerView2->destroy();
}

}  // namespace sk::game
