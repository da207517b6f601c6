#pragma once
// Build parameters of a navigation surface. A scene may give any of them under
// "settings": {"nav": {...}}; missing keys keep these defaults, unknown keys are an error.
//
// clang-format off
//   key           default  unit     accepted   meaning
//   cell_size     0.3      m        0.05..5    horizontal voxel size (finer: nearer walls, slower)
//   cell_height   0.2      m        0.01..5    vertical voxel size
//   agent_radius  0.5      m        0..50      clearance kept from walls and ledges
//   agent_height  2        m        0.1..100   headroom an agent needs
//   max_climb     0.9      m        0..100     highest step an agent walks up or down
//   max_slope     45       degrees  0..89      steepest walkable slope
//   tile_size     48       m        1..2048    side of a tile, in whole cells (at least 16);
//                                              tiles build one at a time, so build memory
//                                              stays bounded on a large ground
// clang-format on
// Within those ranges the build still has a budget (NavSurface::budget_error): at most 1024
// cells a tile side, 65536 tiles and 2^26 cells over the whole ground.
#include <cstdint>
#include <string>

#include "platform/core/FieldTraits.h"

namespace sk {

struct NavSettings {
    float cell_size = 0.3f;
    float cell_height = 0.2f;
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.9f;
    float max_slope = 45.0f;
    float tile_size = 48.0f;

    // Cells per tile side, as the build uses it.
    int tile_cells() const;

    // Reads the "nav" object of a scene's settings over the defaults. Throws SceneError with
    // one line "<where>/<key>: reason", `where` being "file:/settings/nav".
    static NavSettings from_json(const Json& nav, const std::string& where);

    bool operator==(const NavSettings&) const = default;
};

}  // namespace sk
