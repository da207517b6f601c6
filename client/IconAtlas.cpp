/*
 * Turns icon masks into tinted quads drawn from the font texture. build() reserves a square per
 * icon, packs the atlas, then paints the masks and keeps their UVs in places_, which draw() looks
 * up by icon value. ready_ is set last, so draw() does nothing until a build has run through.
 */
#include "client/IconAtlas.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace sk::client {

namespace {
std::size_t slot(HudIcon icon) { return static_cast<std::size_t>(icon); }
}  // namespace

void IconAtlas::build(ImFontAtlas& atlas) {
    static_assert(static_cast<std::size_t>(HudIcon::Film) < std::tuple_size_v<decltype(places_)>);
    std::vector<HudIcon> icons = all_hud_icons();
    icons.insert(icons.end(), all_panel_icons().begin(), all_panel_icons().end());
    for (const HudIcon icon : icons)
        places_[slot(icon)].rect = atlas.AddCustomRectRegular(kSize, kSize);
    if (!atlas.Build()) return;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The RGBA copy is the one the OpenGL back-end uploads; it is made once and kept.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels) return;
    for (const HudIcon icon : icons) {
        Place& p = places_[slot(icon)];
        const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(p.rect);
        // Positions exist only once the atlas is packed; a square that found no room has none to
        // paint at.
        if (!r || !r->IsPacked()) continue;
        const std::vector<std::uint8_t> mask = paint_icon(icon, kSize);
        const auto side = static_cast<std::size_t>(kSize);
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x) {
                // Four bytes per pixel, rows `width` long: in a 512-wide atlas, X 130, Y 2, x 1, y
                // 0 gives (2 * 512 + 131) * 4 = 4620.
                unsigned char* px =
                    pixels + ((r->Y + y) * static_cast<std::size_t>(width) + (r->X + x)) * 4;
                // White leaves the tint's colour unchanged when multiplied; the mask shapes the
                // alpha.
                px[0] = px[1] = px[2] = 255;
                px[3] = mask[y * side + x];
            }
        atlas.CalcCustomRectUV(r, &p.uv0, &p.uv1);
    }
    ready_ = true;
}

void IconAtlas::draw(ImDrawList* dl, HudIcon icon, ImVec2 min, ImVec2 max, ImU32 colour) const {
    if (!ready_ || icon == HudIcon::None) return;
    const Place& p = places_[slot(icon)];
    // An icon in neither list keeps rect -1 and has no picture.
    if (p.rect < 0) return;
    // The back-end gives the atlas its texture id after this was built: it is asked here.
    dl->AddImage(ImGui::GetIO().Fonts->TexID, min, max, p.uv0, p.uv1, colour);
}

}  // namespace sk::client
