/*
 * Draws a bar back to front: track, fill, optional pattern with edge and icon, then name and
 * percentage. Nearly all sizes are fractions of the box height, so a bar scales with its box. The
 * fill is clamped once, and that value sets the fill's width, the pattern's clip and the printed
 * number, which keeps them in agreement.
 */
#include "client/StatusBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

namespace sk::client {

namespace {

ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

void shadowed(ImDrawList* dl, ImFont* f, float px, Vec2 at, const char* text) {
    // The shadow's offset is 6% of the text size, held between 1 and 2.5 pixels: 20 px text gets
    // 1.2. It is drawn first so the white text lies over it.
    const float o = std::clamp(px * 0.06f, 1.0f, 2.5f);
    dl->AddText(f, px, ImVec2(at.x + o, at.y + o), IM_COL32(0, 0, 0, 150), text);
    dl->AddText(f, px, iv(at), IM_COL32(255, 255, 255, 240), text);
}

// A heart from two circles and a point, in a square of side `s` at `c`.
void heart(ImDrawList* dl, Vec2 c, float s, ImU32 col) {
    // The circles' centres are 1.9 radii apart, so the lobes overlap slightly and leave no gap. At
    // s = 100 the radius is 26 and the tip lies 45 below the centre.
    const float r = s * 0.26f;
    dl->AddCircleFilled(ImVec2(c.x - r * 0.95f, c.y - r * 0.35f), r, col, 16);
    dl->AddCircleFilled(ImVec2(c.x + r * 0.95f, c.y - r * 0.35f), r, col, 16);
    dl->AddTriangleFilled(ImVec2(c.x - r * 1.9f, c.y - r * 0.1f),
                          ImVec2(c.x + r * 1.9f, c.y - r * 0.1f), ImVec2(c.x, c.y + s * 0.45f),
                          col);
}

// A drop: a circle with a point on top.
void drop(ImDrawList* dl, Vec2 c, float s, ImU32 col) {
    // The triangle's base lies 0.3 radii above the circle's centre, where the circle is about 0.95
    // radii wide on each side, so the outlines meet without a step.
    const float r = s * 0.3f;
    dl->AddCircleFilled(ImVec2(c.x, c.y + r * 0.5f), r, col, 16);
    dl->AddTriangleFilled(ImVec2(c.x - r * 0.95f, c.y + r * 0.2f),
                          ImVec2(c.x + r * 0.95f, c.y + r * 0.2f), ImVec2(c.x, c.y - s * 0.48f),
                          col);
}

}  // namespace

const char* StatusBar::name() const {
    switch (kind) {
        case BarKind::Health:
            return "Health";
        case BarKind::Water:
            return "Water";
        default:
            // Null tells draw to leave out all text.
            return nullptr;
    }
}

void StatusBar::draw(ImDrawList* dl, ImFont* f, Box b) const {
    const float h = b.size().y;
    dl->AddRectFilled(iv(b.min), iv(b.max),
                      IM_COL32(0, 0, 0, static_cast<int>(110 * std::clamp(alpha, 0.0f, 1.0f))),
                      3.0f);
    const float t = std::clamp(fill, 0.0f, 1.0f);
    // A bar 200 wide at t = 0.25 is filled for 50.
    const Vec2 fill_max{b.min.x + b.size().x * t, b.max.y};
    if (t > 0.0f) dl->AddRectFilled(iv(b.min), iv(fill_max), colour, 3.0f);
    float text_x = b.min.x + h * 0.35f;
    if (patterns && kind != BarKind::Other) {
        // The pattern marks the filled part only, so the fill's end reads without its colour.
        dl->PushClipRect(iv(b.min), iv(fill_max), true);
        const ImU32 ink = IM_COL32(255, 255, 255, 90);
        if (kind == BarKind::Health) {
            // Each stripe leans right by the bar's height, so they start one height early to cover
            // the lower left corner; the clip trims the excess.
            for (float x = b.min.x - h; x < fill_max.x + h; x += h * 0.55f)
                dl->AddLine(ImVec2(x, b.max.y), ImVec2(x + h, b.min.y), ink,
                            std::max(1.5f, h * 0.14f));
        } else {
            for (float x = b.min.x + h * 0.2f; x < fill_max.x; x += h * 0.45f)
                for (int row = 0; row < 2; ++row)
                    dl->AddCircleFilled(
                        ImVec2(x + (row ? h * 0.22f : 0.0f), b.min.y + h * (row ? 0.7f : 0.3f)),
                        std::max(1.0f, h * 0.08f), ink, 8);
        }
        dl->PopClipRect();
        // A thick edge where the fill ends, and the icon at the start.
        if (t > 0.0f && t < 1.0f)
            dl->AddLine(ImVec2(fill_max.x, b.min.y - 1.0f), ImVec2(fill_max.x, b.max.y + 1.0f),
                        IM_COL32(255, 255, 255, 230), std::max(2.0f, h * 0.12f));
        const Vec2 c{b.min.x + h * 0.6f, (b.min.y + b.max.y) * 0.5f};
        const ImU32 icon = IM_COL32(255, 255, 255, 240);
        if (kind == BarKind::Health)
            heart(dl, c, h * 0.9f, icon);
        else
            drop(dl, c, h * 0.9f, icon);
        // The icon is centred at 0.6 h and reaches to about 1.06 h, so the name starts just clear
        // of it.
        text_x = b.min.x + h * 1.25f;
    }
    const char* label = name();
    if (!label) return;
    // Below a height of about 11.5 the text stops shrinking and stays at 9.
    const float px = std::max(9.0f, h * 0.78f);
    const float ty = b.min.y + (h - px) * 0.5f;
    shadowed(dl, f, px, {text_x, ty}, label);
    // Rounded to the nearest whole number, so 0.996 reads 100% while the edge line is still drawn.
    const std::string pct = std::to_string(static_cast<int>(std::lround(t * 100.0f))) + "%";
    // The width is measured so that the number ends at a fixed margin from the right, whatever its
    // digits.
    const float tw = f->CalcTextSizeA(px, FLT_MAX, 0.0f, pct.c_str()).x;
    shadowed(dl, f, px, {b.max.x - tw - h * 0.35f, ty}, pct.c_str());
}

}  // namespace sk::client
