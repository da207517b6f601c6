#pragma once
// The scene tags the game's components rely on, exactly as the scenes spell them. Components
// find the player, the partner and the enemies by tag and recognise what their rays, triggers and
// collisions touch by comparing tags for equality.
#include <string_view>

namespace sk::tags {

// The player animal (the object with Player).
inline constexpr std::string_view player = "Player";
// The family partner.
inline constexpr std::string_view partner = "partner";
// Ground enemies.
inline constexpr std::string_view enemy = "enemy";
// Flying enemies.
inline constexpr std::string_view flying_enemy = "enemy1";
// Food and carryable items.
inline constexpr std::string_view pick = "pick";
// Drinking places (they offer the drink button); not the same tag as water_surface.
inline constexpr std::string_view drinking_place = "water";
// Water surfaces (they offer the fly button).
inline constexpr std::string_view water_surface = "Water";
// Ground.
inline constexpr std::string_view terrain = "terrain";
// Checkpoints of the checkpoint course.
inline constexpr std::string_view check_point = "Check_point";
// Coins.
inline constexpr std::string_view coin = "coin";
// The neutral tag: an eaten item or a collected coin gets it in the step that destroys it.
inline constexpr std::string_view untagged = "Untagged";

}  // namespace sk::tags
