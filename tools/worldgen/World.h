#pragma once
// The world generator: lays the game world's content (Content.h) out into the game scene's
// files: assets/scenes/game.json, which includes the hand-written screens (game/ui.json), the
// scenery (game/world.json, its ground from the heightmap game/terrain.png) and one file per
// level (game/levels/level_N.json). Same content, same bytes.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sk::worldgen {

// Relative path under assets/scenes/ -> the file's bytes, for every file the generator writes.
std::map<std::string, std::string> generate_world();

// Writes every generated file under `scenes_dir` (assets/scenes). Throws std::runtime_error
// naming the file that cannot be written.
void write_world(const std::filesystem::path& scenes_dir);

}  // namespace sk::worldgen
