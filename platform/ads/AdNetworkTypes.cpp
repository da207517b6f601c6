// Registers the ad networks.
#include "platform/Types.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSimulation.h"

namespace sk {

void register_ad_network_types(Registry& r) {
    r.add<AdSimulation>("AdSimulation");
    // The same reading the networks make when the scene loads, so `skykin check` sees it too.
    r.add_scene_check([](const SceneDesc& scene) {
        if (scene.settings.contains("ads"))
            (void)AdSettings::from_json(scene.settings["ads"], scene.file + ":/settings/ads");
    });
}

void install_ad_networks(World& world) { world.add_system<AdNetworks>(world); }

}  // namespace sk
