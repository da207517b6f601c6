// Registers the ads components.
#include "game/Types.h"

namespace sk {

void register_ads_types(Registry& /*r*/) {}

}  // namespace sk
