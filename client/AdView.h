#pragma once
// Where the simulated networks' banners go on the window and how their ads look. No ad shows a
// unit id: banners and full-screen ads are house cards ("Skykin", a tip about the game, a
// countdown on full-screen ads, a close box). A banner never lies over a control or a text: it
// takes the first free place of its size, starting from the position the game asked for, and
// is left off the screen when there is none. Placement is pure logic, so it is tested headless;
// the HUD's layout may ask banner_boxes() for the strips to keep clear.
#include <cstdint>
#include <string>
#include <vector>

#include "client/HudLayout.h"

struct ImDrawList;
struct ImFont;

namespace sk {
class AdNetworks;
}

namespace sk::client {

struct PlacedBanner {
    std::uint64_t id = 0;
    Box box;
};

// The boxes a banner must not cover: every visible control and text, and any image smaller than
// half the screen (bars, icons, the minimap); full-screen panel backdrops do not count.
bool banner_keeps_clear_of(const WidgetBox& w, Vec2 screen);

// The visible banners' places on a screen of `screen` points laid out as `widgets`.
std::vector<PlacedBanner> banner_boxes(const AdNetworks& ads, Vec2 screen,
                                       const std::vector<WidgetBox>& widgets);

// The house card's tip for a shown ad, chosen by its unit so it stays the same while shown.
std::string house_tip(const std::string& unit);
// The full-screen card's lines: title, tip, countdown or end line.
std::vector<std::string> house_card_lines(const AdNetworks& ads);

class AdView {
public:
    struct Click {
        std::uint64_t banner = 0;  // 0: the shown ad's close box
        Box box;
    };

    // Draws the banners and the shown ad; remembers the boxes that take clicks.
    void draw(const AdNetworks& ads, Vec2 screen, const std::vector<WidgetBox>& widgets, Vec2 hover,
              ImFont* font, ImDrawList* dl);
    const std::vector<Click>& clicks() const { return clicks_; }
    bool showing() const { return showing_; }

private:
    std::vector<Click> clicks_;
    bool showing_ = false;
};

}  // namespace sk::client
