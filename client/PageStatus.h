#pragma once
// What the browser page tells whoever drives it (its smoke test, a person at the console) about
// the game on screen, as one line of JSON: the frame, the scene, whether the controls card is
// up, the store's commits and values, and every control and text the HUD drew last frame with
// its box in window points. A driver waits for a screen by what is on it and clicks or taps a
// control where a player would, so no picture is compared pixel by pixel and no layout is
// written down twice. It only reads; the page asks for it (skykin_page_status) when it wants it.
#include <cstdint>
#include <string>
#include <vector>

#include "client/HudLayout.h"

namespace sk {
class World;
class Prefs;
}  // namespace sk

namespace sk::client {

struct PageFacts {
    std::uint64_t frame = 0;
    bool card_open = false;
    Vec2 screen{0.0f};
};

// `prefs` may be null (a World without a store): the store's part is then left out.
std::string page_status(const World& world, const std::vector<WidgetBox>& boxes, const Prefs* prefs,
                        const PageFacts& facts);

}  // namespace sk::client
