// Registers the ads components.
#include "game/Types.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/BannerV2.h"

namespace sk::game {

void register_ads_types(Registry& r) {
    r.add<Ads_Manager>("Ads_Manager");
    r.add<BannerV2>("BannerV2");
}

}  // namespace sk::game
