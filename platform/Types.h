#pragma once
// Registers every engine component type (widgets, animation, physics ...).
#include "platform/core/Registry.h"

namespace sk {
void register_platform_types(Registry& r);
}
