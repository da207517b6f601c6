#pragma once
// Registers every engine component type (widgets, animation, physics ...).
#include "platform/core/Registry.h"

namespace sk {
class World;
void register_platform_types(Registry& r);
// Adds the engine systems (physics, navigation, animation) to a new World.
void install_platform_systems(World& world);
}
