// Registers sliders, input fields and toggles.
#include "platform/Types.h"

namespace sk {

void register_widget_types(Registry& /*r*/) {}

}  // namespace sk
