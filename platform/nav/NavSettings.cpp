/*
 * Turns the "nav" object of a scene into range-checked build parameters and derives the tile side
 * in cells. Parsing runs off one table of names, members and ranges, so a setting missing from
 * that table is refused as unknown. The first bad entry throws, so a caller gets complete settings
 * or none.
 */
#include "platform/nav/NavSettings.h"

#include <cmath>

#include "platform/core/Scene.h"

namespace sk {

int NavSettings::tile_cells() const {
    // Rounds, since the float quotient can fall just short of a whole number: 48 / 0.3 gives 160
    // cells. A tile_size of 1 with a cell_size of 5 rounds to 0 and is raised to 16.
    const int cells = static_cast<int>(std::lround(tile_size / cell_size));
    return cells < 16 ? 16 : cells;
}

NavSettings NavSettings::from_json(const Json& nav, const std::string& where) {
    if (!nav.is_object()) throw SceneError(where + ": expected an object, got " + json_kind(nav));
    struct Key {
        const char* name;
        float NavSettings::*member;
        float lo, hi;
    };
    static constexpr Key kKeys[] = {
        {"cell_size", &NavSettings::cell_size, 0.05f, 5.0f},
        {"cell_height", &NavSettings::cell_height, 0.01f, 5.0f},
        {"agent_radius", &NavSettings::agent_radius, 0.0f, 50.0f},
        {"agent_height", &NavSettings::agent_height, 0.1f, 100.0f},
        {"max_climb", &NavSettings::max_climb, 0.0f, 100.0f},
        {"max_slope", &NavSettings::max_slope, 0.0f, 89.0f},
        {"tile_size", &NavSettings::tile_size, 1.0f, 2048.0f},
    };
    NavSettings s;
    for (const auto& [name, value] : nav.items()) {
        const Key* key = nullptr;
        for (const Key& k : kKeys)
            if (name == k.name) key = &k;
        const std::string at = where + "/" + name;
        if (!key) {
            std::string known;
            for (const Key& k : kKeys) known += std::string(known.empty() ? "" : ", ") + k.name;
            throw SceneError(at + ": unknown navigation setting (known: " + known + ")");
        }
        if (!value.is_number())
            throw SceneError(at + ": expected a number, got " + json_kind(value));
        const float v = json_float(value);
        // Negated so that NaN, which fails both comparisons, is refused as well; both ends of the
        // range are accepted.
        if (!(v >= key->lo && v <= key->hi))
            throw SceneError(at + ": " + value.dump() + " is outside " +
                             float_json(key->lo).dump() + ".." + float_json(key->hi).dump());
        s.*(key->member) = v;
    }
    return s;
}

}  // namespace sk
