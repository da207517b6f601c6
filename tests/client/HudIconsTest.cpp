// The touch buttons' icons: each is a picture of its own inside its margin, at any size, and every
// control of the game HUD a thumb presses shows one while a panel's buttons keep their labels.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "client/HudIcons.h"
#include "platform/core/Scene.h"
#include "platform/input/HoldButton.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

// Covered pixels (at least half) of a mask, and of those how many lie in the outer band.
struct Cover {
    double inside = 0.0;  // fraction of the square covered
    int in_band = 0;
};
Cover cover(const std::vector<std::uint8_t>& m, int size, int band) {
    Cover c;
    int n = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (m[static_cast<std::size_t>(y * size + x)] < 128) continue;
            ++n;
            if (x < band || y < band || x >= size - band || y >= size - band) ++c.in_band;
        }
    c.inside = static_cast<double>(n) / (size * size);
    return c;
}

TEST(HudIcons, EachIconIsItsOwnPictureInsideItsMarginAtEverySize) {
    // The thumb controls' icons and the panels' ones share the atlas: none may look like another.
    std::vector<HudIcon> all = all_hud_icons();
    all.insert(all.end(), all_panel_icons().begin(), all_panel_icons().end());
    ASSERT_FALSE(all.empty());
    std::vector<std::vector<std::uint8_t>> big;
    for (const HudIcon icon : all) {
        SCOPED_TRACE(std::string(icon_name(icon)));
        for (const int size : {24, 64, 128}) {
            const auto m = paint_icon(icon, size);
            ASSERT_EQ(m.size(), static_cast<std::size_t>(size * size));
            const Cover c = cover(m, size, size / 16);
            // Something to see, not a filled square.
            EXPECT_GT(c.inside, 0.08) << size;
            EXPECT_LT(c.inside, 0.6) << size;
            EXPECT_EQ(c.in_band, 0) << size << ": covered within the margin";
        }
        // The edge is smooth: a ramp of part-covered pixels, not a jagged cut-out.
        const auto m = paint_icon(icon, 128);
        int partial = 0;
        for (const std::uint8_t v : m) partial += v > 20 && v < 235;
        EXPECT_GT(partial, 100);
        big.push_back(m);
    }
    // No two icons alike: at least one pixel in twenty differs.
    for (std::size_t i = 0; i < big.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            int differ = 0;
            for (std::size_t k = 0; k < big[i].size(); ++k)
                differ += (big[i][k] >= 128) != (big[j][k] >= 128);
            EXPECT_GT(differ, static_cast<int>(big[i].size() / 20))
                << icon_name(all[i]) << " and " << icon_name(all[j]);
        }
    EXPECT_TRUE(paint_icon(HudIcon::None, 16) == std::vector<std::uint8_t>(256, 0));
}

TEST(HudIcons, EveryThumbControlOfTheGameHudShowsAnIconAndPanelButtonsNone) {
    const auto scene = scene_path_for_index(1);
    ASSERT_TRUE(scene && std::filesystem::exists(*scene));
    test::TestWorld tw;
    tw.load(*scene);
    tw.step();
    // The partner's buttons carry sentences ("Follow me") and keep them.
    const std::set<std::string> worded = {"follow", "unfollow", "clan_follow"};
    std::set<HudIcon> used;
    int controls = 0;
    for (GameObject* o : tw.world().objects()) {
        if (!o->get_component<Button>() && !o->get_component<HoldButton>()) continue;
        SCOPED_TRACE(o->id());
        const bool in_hud = o->id().rfind("hud/", 0) == 0;
        const std::string last = o->id().substr(o->id().rfind('/') + 1);
        if (in_hud && !worded.count(last)) {
            ++controls;
            EXPECT_NE(icon_for(*o), HudIcon::None);
            used.insert(icon_for(*o));
        } else {
            EXPECT_EQ(icon_for(*o), HudIcon::None);
        }
    }
    EXPECT_GE(controls, 14);
    EXPECT_EQ(used.size(), all_hud_icons().size()) << "every icon is some control's";
}

}  // namespace
}  // namespace sk::client
#endif
