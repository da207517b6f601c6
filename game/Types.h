#pragma once
// Registers every game component type with the engine's registry.
#include "platform/core/Registry.h"

namespace sk::game {
void register_game_types(Registry& r);
// Per-folder parts of it.
void register_ads_types(Registry& r);       // game/ads/AdsTypes.cpp
void register_screen_types(Registry& r);    // game/screens/ScreenTypes.cpp
void register_level_types(Registry& r);     // game/levels/LevelTypes.cpp
void register_camera_types(Registry& r);    // game/camera/CameraTypes.cpp
void register_movement_types(Registry& r);  // game/player/MovementTypes.cpp
}  // namespace sk::game
