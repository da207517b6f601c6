// Registers the ad networks.
#include "platform/Types.h"
#include "platform/ads/AdNetworks.h"

namespace sk {

void register_ad_network_types(Registry& /*r*/) {}

void install_ad_networks(World& world) { world.add_system<AdNetworks>(world); }

}  // namespace sk
