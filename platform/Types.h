#pragma once
// Registers every engine component type (widgets, animation, physics ...).
#include "platform/core/Registry.h"

namespace sk {
class World;
void register_platform_types(Registry& r);
// Per-module parts of the two calls below, each in its module's folder.
void register_widget_types(Registry& r);      // platform/ui/WidgetTypes.cpp
void register_control_types(Registry& r);     // platform/input/ControlTypes.cpp
void register_ad_network_types(Registry& r);  // platform/ads/AdNetworkTypes.cpp
void install_ad_networks(World& world);       // platform/ads/AdNetworkTypes.cpp
// Adds the engine systems (physics, navigation, animation) to a new World.
void install_platform_systems(World& world);
}  // namespace sk
