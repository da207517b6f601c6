/*
 * Lays the card out in reference units, finds one scale `u` that fits it to the window, and draws
 * it back to front into the given draw list. The text is measured first, because the column widths
 * decide the card's size and the size limits the scale. Draw order is stacking order here:
 * dimming, shadow, panel, then text and key caps. The only state kept is the close box, which is
 * recomputed on each draw, so close_box() means nothing before the first one.
 */
#include "client/ControlsCard.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace sk::client {

namespace {

ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

// The keyboard case leaves the switch for the final return, so a value outside the enum still gets
// a title. With no default case, a compiler can warn when a new kind is added.
const char* title_of(InputKind k) {
    switch (k) {
        case InputKind::Gamepad:
            return "Controls: gamepad";
        case InputKind::Touch:
            return "Controls: touch";
        case InputKind::Keyboard:
            break;
    }
    return "Controls: keyboard and mouse";
}

const char* footer_of(InputKind k) {
    switch (k) {
        case InputKind::Gamepad:
            return "Press any button to play  -  Controls in the menu shows this again";
        case InputKind::Touch:
            return "Tap anywhere to play  -  Controls in the menu shows this again";
        case InputKind::Keyboard:
            break;
    }
    return "Press any key or click to play  -  F1 shows this again";
}

}  // namespace

void ControlsCard::draw(const std::vector<HelpRow>& rows, InputKind kind, Vec2 screen, Vec2 hover,
                        ImFont* font, ImDrawList* dl) {
    // GetFont() needs a current ImGui context, so a caller without one must pass a font.
    ImFont* f = font ? font : ImGui::GetFont();
    const int columns = screen.x >= screen.y ? 2 : 1;
    // Rounds up so that no row is lost: 13 rows in two columns give (13 + 1) / 2 = 7, leaving 6
    // for the second. With no rows this is 0, but the loop that divides by it then never runs.
    const int per_column =
        static_cast<int>((rows.size() + static_cast<std::size_t>(columns) - 1) / columns);
    // The card in reference units: a key column, an action column, per column of rows.
    // Columns as wide as their widest entry, measured at the reference size.
    float key_w = 0.0f, action_w = 0.0f;
    for (const HelpRow& r : rows) {
        key_w = std::max(key_w, f->CalcTextSizeA(22.0f, FLT_MAX, 0.0f, r.input.c_str()).x);
        action_w = std::max(action_w, f->CalcTextSizeA(22.0f, FLT_MAX, 0.0f, r.action.c_str()).x);
    }
    // The 18 is the padding a key cap adds around its text further down, and the 20 is the space
    // between the widest cap and the action text. Changing the cap's padding means changing it
    // here as well.
    key_w += 18.0f + 20.0f;
    action_w += 8.0f;
    const float gap = 44.0f;
    const float row_h = 40.0f, head = 92.0f, foot = 64.0f, pad = 30.0f;
    const Vec2 ref{pad * 2.0f + static_cast<float>(columns) * (key_w + action_w) +
                       static_cast<float>(columns - 1) * gap,
                   head + static_cast<float>(per_column) * row_h + foot};
    // As big as the HUD's scale allows, more on a small window, never past 94 % of it.
    const float fit = std::min(screen.x * 0.94f / ref.x, screen.y * 0.94f / ref.y);
    // `fit` is applied last and so beats the 0.7 floor: on a wide window a HUD scale of 0.5 gives
    // 0.45, which is raised to 0.7, but a fit of 0.6 brings it down to 0.6.
    const float u = std::min(fit, std::max(hud_scale(screen) * (columns == 2 ? 0.9f : 1.5f), 0.7f));
    const Vec2 size = ref * u;
    const Vec2 min = (screen - size) * 0.5f, max = min + size;

    dl->AddRectFilled({0, 0}, iv(screen), IM_COL32(6, 10, 18, 150));
    dl->AddRectFilled(iv(min + Vec2(0, 6 * u)), iv(max + Vec2(0, 6 * u)), IM_COL32(0, 0, 0, 90),
                      18.0f * u);
    dl->AddRectFilled(iv(min), iv(max), IM_COL32(24, 34, 56, 240), 18.0f * u);
    dl->AddRect(iv(min), iv(max), IM_COL32(240, 200, 110, 230), 18.0f * u, 0, 3.0f * u);

    const auto text = [&](Vec2 at, float px, ImU32 col, const char* s) {
        dl->AddText(f, px, iv(at + Vec2(1.5f, 1.5f) * u), IM_COL32(0, 0, 0, 140), s);
        dl->AddText(f, px, iv(at), col, s);
    };
    const float title_px = 34.0f * u;
    text(min + Vec2(pad, 24.0f) * u, title_px, IM_COL32(255, 226, 150, 255), title_of(kind));

    // Close box, top right.
    const float cb = 44.0f * u;
    // Kept in window coordinates, already scaled, so that a pointer position can be tested against
    // it directly.
    close_ = {{max.x - cb - 16.0f * u, min.y + 16.0f * u},
              {max.x - 16.0f * u, min.y + 16.0f * u + cb}};
    const bool hot = close_.contains(hover);
    const Vec2 c = (close_.min + close_.max) * 0.5f;
    dl->AddCircleFilled(iv(c), cb * 0.5f,
                        hot ? IM_COL32(220, 90, 70, 255) : IM_COL32(70, 80, 105, 255));
    const float x = cb * 0.2f;
    dl->AddLine(iv(c - Vec2(x)), iv(c + Vec2(x)), IM_COL32(255, 255, 255, 255), 3.5f * u);
    dl->AddLine(iv(c + Vec2(-x, x)), iv(c + Vec2(x, -x)), IM_COL32(255, 255, 255, 255), 3.5f * u);

    const float px = 22.0f * u;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows fill a column downwards before starting the next: with 7 per column, row 7 lands at
        // the top of the second column.
        const int col = static_cast<int>(i) / per_column, row = static_cast<int>(i) % per_column;
        const Vec2 at = min + Vec2(pad + static_cast<float>(col) * (key_w + action_w + gap),
                                   head + static_cast<float>(row) * row_h) *
                                  u;
        // The key as a cap, sized to its name (no wider than its column).
        const ImVec2 ts = f->CalcTextSizeA(px, FLT_MAX, 0.0f, rows[i].input.c_str());
        const float cap_w = ts.x + 18.0f * u;
        const Vec2 cap_min = at + Vec2(0.0f, 4.0f * u), cap_max = cap_min + Vec2(cap_w, 32.0f * u);
        dl->AddRectFilled(iv(cap_min + Vec2(0, 3 * u)), iv(cap_max + Vec2(0, 3 * u)),
                          IM_COL32(120, 110, 90, 255), 7.0f * u);
        dl->AddRectFilled(iv(cap_min), iv(cap_max), IM_COL32(248, 242, 225, 255), 7.0f * u);
        const float kx = cap_min.x + std::max(9.0f * u, (cap_w - ts.x) * 0.5f);
        dl->PushClipRect(iv(cap_min), iv(cap_max), true);
        dl->AddText(f, px, ImVec2(kx, cap_min.y + (32.0f * u - ts.y) * 0.5f),
                    IM_COL32(30, 34, 48, 255), rows[i].input.c_str());
        dl->PopClipRect();
        // In reference units the 4 is the cap's top, (32 - 22) / 2 centres 22-unit text in the
        // 32-unit cap, and 2 lifts it slightly, which puts the text 7 units below the row's top.
        const Vec2 act = at + Vec2(key_w, 4.0f + (32.0f - 22.0f) * 0.5f - 2.0f) * u;
        dl->PushClipRect(iv(act), iv(act + Vec2(action_w, row_h) * u), true);
        text(act, px, IM_COL32(240, 244, 255, 255), rows[i].action.c_str());
        dl->PopClipRect();
    }
    const char* foot_text = footer_of(kind);
    const float fpx = 19.0f * u;
    const ImVec2 fs = f->CalcTextSizeA(fpx, FLT_MAX, 0.0f, foot_text);
    // Centred across the card, with its top 64 / 2 + 10 = 42 units above the bottom edge.
    text({min.x + (size.x - fs.x) * 0.5f, max.y - (foot * 0.5f + 10.0f) * u}, fpx,
         IM_COL32(200, 210, 235, 255), foot_text);
}

}  // namespace sk::client
