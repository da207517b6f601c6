// Registers the ad networks.
#include "platform/Types.h"

namespace sk {

void register_ad_network_types(Registry& /*r*/) {}

void install_ad_networks(World& /*world*/) {}

}  // namespace sk
