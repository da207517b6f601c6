// Registers the ad networks.
#include "platform/Types.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSimulation.h"

namespace sk {

void register_ad_network_types(Registry& r) { r.add<AdSimulation>("AdSimulation"); }

void install_ad_networks(World& world) { world.add_system<AdNetworks>(world); }

}  // namespace sk
