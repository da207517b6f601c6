#pragma once
// The game world's content as the world generator holds it: the sculpted terrain, tables of the
// repeated objects (trees, rocks, coins, level starts) and the hand-placed objects and level
// groups, kept as JSON. The generator (World.h) lays them out into the scene files.
#include <array>
#include <cstdint>
#include <vector>

namespace sk::worldgen {

inline constexpr int kTerrainSamples = 81;
// Ground heights in centimetres, [row][column], rows along +Z.
extern const std::int16_t kTerrainCm[kTerrainSamples][kTerrainSamples];

// A tree or a rock: where it stands, its turn about the vertical (when it has one), its size and
// the model it draws.
struct Prop {
    const char* id;
    std::array<double, 3> position;
    bool turned;
    double yaw_deg;
    double scale;
    const char* model;
};
extern const std::vector<Prop> kTrees;
extern const std::vector<Prop> kRocks;

// A named place.
struct Spot {
    const char* id;
    std::array<double, 3> position;
};
extern const std::vector<Spot> kCoins;
// Where each level puts the player, in level order: one marker each, which the level script
// names both as the level's start and as the player's position, and the way the player looks
// there (degrees about the vertical, 0 along +Z): at open ground, never at an obstacle.
struct Start {
    const char* id;
    std::array<double, 3> position;
    double yaw_deg;
};
extern const std::vector<Start> kLevelStarts;

// An object written as it is: a name ("world/water" for a scenery group) and its JSON.
struct Piece {
    const char* name;
    const char* json;
};
extern const std::vector<Piece> kPieces;
extern const std::vector<Piece> kLevels;
extern const char* const kWorldComment;
extern const char* const kLevelsComment;

}  // namespace sk::worldgen
