#pragma once
// The preference-store keys of the game, exactly as stored (case-sensitive). The store holds the
// whole saved progress plus the player's current health and the water level the next game scene
// starts with. Components read a key when they need it and write it when the value changes; there
// is no in-memory copy of the progress anywhere else.
#include <string>
#include <string_view>

namespace sk::keys {

// int: coin balance.
inline constexpr std::string_view coins = "coins";
// int: the saved level, 0..9 while playing, 10 once the story is complete.
inline constexpr std::string_view levelload = "levelload";
// float, metres: the player's position when the last level was won.
inline constexpr std::string_view plr_x = "plr_x";
inline constexpr std::string_view plr_y = "plr_y";
inline constexpr std::string_view plr_z = "plr_z";
// float, health points (100 fills the bar): the player's current health.
inline constexpr std::string_view health = "health";
// float, bar fill: the water bar's fill when drinking last started.
inline constexpr std::string_view watergain = "watergain";
// int: health refills left.
inline constexpr std::string_view saddle = "saddle";
// string: the name entered on the first run.
inline constexpr std::string_view player_name = "playerName";
// int flag: 1 once a name has been entered.
inline constexpr std::string_view screen_on = "Screen_on";
// float, 0..1: music and sound volumes.
inline constexpr std::string_view music = "music";
inline constexpr std::string_view sound = "sound";
// int: the chosen character's index.
inline constexpr std::string_view selected_unicorn = "selectedunicorn";

// int flag: 1 when character `index` is owned ("unlock3"; index 0 is owned without a key).
inline std::string unlock(int index) { return "unlock" + std::to_string(index); }

}  // namespace sk::keys
