#pragma once
// The HUD icons (HudIcons) as pictures Dear ImGui can draw: each mask is given a place in the
// font atlas before the atlas is built and written into it after, so the icons go to the GPU
// with the font in one texture and draw with the same draw lists as the rest of the HUD (no
// texture of their own to create, bind or free).
#include <array>

#include <imgui.h>

#include "client/HudIcons.h"

namespace sk::client {

class IconAtlas {
public:
    // Pixels per icon side: about the largest a thumb button shows one on a big window.
    static constexpr int kSize = 128;

    // Reserves the icons' places, then builds `atlas` and paints them in. Call once, after the
    // fonts are added and before the renderer uploads the atlas.
    void build(ImFontAtlas& atlas);
    bool ready() const { return ready_; }
    // Draws `icon` into `min`..`max`, its white coverage tinted by `colour`.
    void draw(ImDrawList* dl, HudIcon icon, ImVec2 min, ImVec2 max, ImU32 colour) const;

private:
    struct Place {
        int rect = -1;
        ImVec2 uv0, uv1;
    };
    std::array<Place, 24> places_{};
    bool ready_ = false;
};

}  // namespace sk::client
