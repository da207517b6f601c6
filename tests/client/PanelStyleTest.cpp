// The panels' and menus' buttons: the action a panel is for stands out, each way out gets the
// icon that says where it goes; and the minimap paints the ground in the terrain's own colours.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/PanelStyle.h"

namespace sk::client {
namespace {

TEST(PanelStyle, ThePanelsMainActionIsPrimaryAndEachButtonGetsItsIcon) {
    struct Case {
        const char* id;
        const char* label;
        bool primary;
        HudIcon icon;
    };
    const Case cases[] = {
        {"resume", "Resume", true, HudIcon::Play},
        {"next", "Next", true, HudIcon::Play},
        {"play_button", "Play", true, HudIcon::Play},
        {"objective_play", "Play", true, HudIcon::Play},
        {"start", "Start", true, HudIcon::Play},
        {"buy", "Buy", true, HudIcon::None},
        {"story_again", "Play the story again", true, HudIcon::Restart},
        {"pause_settings", "Settings", false, HudIcon::Gear},
        {"settings_back", "Back", false, HudIcon::None},
        {"pause_reload", "Restart level", false, HudIcon::Restart},
        {"restart_story", "Play again", false, HudIcon::Restart},
        {"pause_home", "Home", false, HudIcon::Home},
        {"clear_video", "Watch video +50", false, HudIcon::Film},
        {"characters_button", "Characters", false, HudIcon::None},
        {"level_3", "Level 3", false, HudIcon::None},
        {"quit_button", "Quit", false, HudIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PanelButtonLook look = panel_button_look(c.id, c.label);
        EXPECT_EQ(look.primary, c.primary);
        EXPECT_EQ(look.icon, c.icon);
    }
    // Buying spends coins: gold, not the green of going on.
    const Vec3 buy = panel_button_look("buy", "Buy").accent;
    const Vec3 go = panel_button_look("next", "Next").accent;
    EXPECT_GT(buy.x, buy.y);
    EXPECT_GT(go.y, go.x);
}

TEST(PanelStyle, TheMinimapPaintsWaterSandGrassAndRockApart) {
    const auto is_water = [](Vec3 c) { return c.z > c.x && c.z > c.y * 1.05f; };
    const auto is_grass = [](Vec3 c) { return c.y > c.x && c.y > c.z; };
    const auto is_sand = [](Vec3 c) { return c.x > c.z * 1.3f && c.y > c.z * 1.2f && c.x > 0.7f; };
    const auto is_rock = [](Vec3 c) {
        return std::abs(c.x - c.y) < 0.08f && std::abs(c.y - c.z) < 0.08f;
    };
    EXPECT_TRUE(is_water(map_ground_colour(-0.5f, 1.0f)));
    EXPECT_TRUE(is_water(map_ground_colour(-6.0f, 1.0f)));
    // Deeper is darker.
    const Vec3 shallow = map_ground_colour(-0.3f, 1.0f), deep = map_ground_colour(-5.0f, 1.0f);
    EXPECT_LT(deep.x + deep.y + deep.z, shallow.x + shallow.y + shallow.z);
    EXPECT_TRUE(is_sand(map_ground_colour(0.1f, 1.0f)));
    EXPECT_TRUE(is_grass(map_ground_colour(5.0f, 1.0f)));
    EXPECT_TRUE(is_rock(map_ground_colour(8.0f, 0.3f)));
    // Muted: nothing as bright as white, so the white player arrow and the marks stand out.
    for (const float h : {-3.0f, 0.1f, 5.0f, 30.0f})
        for (const float up : {1.0f, 0.6f, 0.2f}) {
            const Vec3 c = map_ground_colour(h, up);
            EXPECT_LT(c.x + c.y + c.z, 2.5f) << h << " " << up;
            EXPECT_GT(c.x + c.y + c.z, 0.3f) << h << " " << up;
        }
}

}  // namespace
}  // namespace sk::client
#endif
