#include "client/PanelStyle.h"

#include <algorithm>
#include <array>

#include "client/Meshes.h"

namespace sk::client {

namespace {

bool contains(std::string_view s, std::string_view word) {
    return s.find(word) != std::string_view::npos;
}

struct Rule {
    std::string_view word;  // in the id or the label, lower case as the ids are
    std::string_view label_word;
    bool primary;
    HudIcon icon;
};
// First match wins: "Play the story again" restarts, "Play" plays, the settings screen's
// "Back" is no gear.
constexpr std::array<Rule, 14> kRules = {{
    {"back", "Back", false, HudIcon::None},
    {"video", "video", false, HudIcon::Film},
    {"home", "Home", false, HudIcon::Home},
    {"settings", "Settings", false, HudIcon::Gear},
    {"story_again", "story again", true, HudIcon::Restart},
    {"reload", "Restart", false, HudIcon::Restart},
    {"restart", "Play again", false, HudIcon::Restart},
    {"resume", "Resume", true, HudIcon::Play},
    {"next", "Next", true, HudIcon::Play},
    {"continue", "Continue", true, HudIcon::Play},
    {"play", "Play", true, HudIcon::Play},
    {"start", "Start", true, HudIcon::Play},
    {"buy", "Buy", true, HudIcon::None},
    {"ok_button", "OK", true, HudIcon::None},
}};

}  // namespace

PanelButtonLook panel_button_look(std::string_view id, std::string_view label) {
    PanelButtonLook look;
    for (const Rule& r : kRules) {
        if (!contains(id, r.word) && !(label.substr(0, r.label_word.size()) == r.label_word))
            continue;
        look.primary = r.primary;
        look.icon = r.icon;
        // Buying spends coins: gold like the purse.
        if (r.word == "buy") look.accent = {0.96f, 0.72f, 0.22f};
        break;
    }
    return look;
}

Vec3 map_ground_colour(float above_water, float up) {
    if (above_water < 0.0f) {
        // Shallows light, deep water dark, over the first three metres.
        const float deep = std::clamp(-above_water / 3.0f, 0.0f, 1.0f);
        return glm::mix(Vec3(0.36f, 0.62f, 0.78f), Vec3(0.16f, 0.34f, 0.56f), deep);
    }
    const TerrainWeights w = terrain_weights(above_water, up);
    const Vec3 grass{0.42f, 0.6f, 0.32f}, earth{0.55f, 0.47f, 0.34f}, rock{0.54f, 0.53f, 0.5f},
        sand{0.84f, 0.77f, 0.56f};
    // Higher ground a little lighter, so hills read without contour lines.
    const float lift = 1.0f + std::clamp(above_water / 40.0f, 0.0f, 0.18f);
    return (grass * w.grass + earth * w.earth + rock * w.rock + sand * w.sand) * lift;
}

}  // namespace sk::client
