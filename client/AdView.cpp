/*
 * Places banners around the widgets on screen, draws them and any full-screen ad as house cards,
 * and records the boxes that can be clicked. draw() starts each call with an empty click list,
 * takes banner positions from banner_boxes() and card text from house_card_lines(), and adds one
 * click box for each thing it draws that reacts to a tap. Sizes scale with screen height, with 720
 * as the unit.
 */
#include "client/AdView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <imgui.h>

#include "platform/ads/AdNetworks.h"

namespace sk::client {

namespace {

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool overlaps(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

constexpr const char* kTips[] = {
    "Find your son, bring him home and feed him.",
    "Drink at the water's edge when your water bar runs low.",
    "Level 4 counts its checkpoints: touch every one.",
    "Up and Down change your height while you fly.",
    "Coins buy new winged friends in the character shop.",
};

// Draws `text` centred in `box`, wrapped, at the largest size up to `size` that fits.
void fit_text(ImDrawList* dl, ImFont* font, Box box, const std::string& text, float size,
              ImU32 colour) {
    ImFont* f = font ? font : ImGui::GetFont();
    const float w = std::max(box.size().x, 1.0f);
    ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, w, text.c_str());
    // Each pass cuts the size by a tenth and measures again, since wrapping changes with size.
    // From 24 it goes 21.6, 19.44 and so on; the loop ends once the size is 8 or less, even if the
    // text is still too big, so very small boxes can overflow.
    while (size > 8.0f && (ts.y > box.size().y || ts.x > w)) {
        size *= 0.9f;
        ts = f->CalcTextSizeA(size, FLT_MAX, w, text.c_str());
    }
    const ImVec2 at{box.min.x + (w - ts.x) * 0.5f, box.min.y + (box.size().y - ts.y) * 0.5f};
    dl->AddText(f, size, at, colour, text.c_str(), nullptr, w);
}

}  // namespace

bool banner_keeps_clear_of(const WidgetBox& w, Vec2 screen) {
    // An image covering half the screen or more counts as a backdrop; otherwise it would block
    // every position. On 1280x720 the limit is 460800, so an 800x600 image (480000) is ignored and
    // a 400x300 one is avoided. Other widget kinds count at whatever size.
    if (w.kind != WidgetKind::Image) return true;
    const Vec2 s = w.box.size();
    return s.x * s.y < screen.x * screen.y * 0.5f;
}

std::vector<PlacedBanner> banner_boxes(const AdNetworks& ads, Vec2 screen,
                                       const std::vector<WidgetBox>& widgets) {
    std::vector<Box> taken;
    for (const WidgetBox& w : widgets)
        if (banner_keeps_clear_of(w, screen)) taken.push_back(w.box);
    const float s = screen.y / 720.0f;
    const float margin = 6.0f * s;
    std::vector<PlacedBanner> out;
    for (const AdNetworks::Banner& b : ads.banners()) {
        if (!b.visible) continue;
        const Vec2 size =
            b.size == AdSize::MediumRectangle ? Vec2(300.0f, 250.0f) * s : Vec2(320.0f, 50.0f) * s;
        // Dropping a banner larger than the screen also keeps span below from going negative.
        if (size.x > screen.x || size.y > screen.y) continue;
        // The candidate is grown by the margin, not the taken boxes, so the gap applies to widgets
        // and earlier banners alike.
        const auto free = [&](const Box& c) {
            Box grown{c.min - Vec2(margin), c.max + Vec2(margin)};
            for (const Box& t : taken)
                if (overlaps(grown, t)) return false;
            return true;
        };
        // Rows to try: the asked-for edge first, then the other; along each, outwards from the
        // asked-for side.
        const bool top = b.position == AdPosition::Top || b.position == AdPosition::TopLeft ||
                         b.position == AdPosition::TopRight;
        const float xs[] = {0.5f, 0.0f, 1.0f};
        float start = 0.5f;
        if (b.position == AdPosition::TopLeft || b.position == AdPosition::BottomLeft) start = 0.0f;
        if (b.position == AdPosition::TopRight || b.position == AdPosition::BottomRight)
            start = 1.0f;
        std::vector<float> rows = {top ? 0.0f : 1.0f, top ? 1.0f : 0.0f};
        if (b.position == AdPosition::Center) rows = {0.5f, 1.0f, 0.0f};
        std::optional<Box> found;
        const float step = 8.0f * s;
        const float span = screen.x - size.x;
        for (float row : rows) {
            const float y = (screen.y - size.y) * row;
            // Positions along the row, nearest the asked-for spot first.
            std::vector<float> at;
            // Steps run from the left edge, with the last one capped at span so the banner stays
            // on screen. At 1280x720 a 320-wide banner has span 960 and step 8, giving 121
            // positions.
            for (float x = 0.0f; x <= span + 0.5f; x += step) at.push_back(std::min(x, span));
            // The exact left, centre and right spots are added because the steps can miss them at
            // other screen sizes.
            for (float x : xs) at.push_back(span * x);
            const float want = span * start;
            // A stable sort keeps the left spot ahead on ties: with want at 480, 472 is tried
            // before 488.
            std::stable_sort(at.begin(), at.end(), [want](float a, float c) {
                return std::fabs(a - want) < std::fabs(c - want);
            });
            for (float x : at) {
                const Box c{{x, y}, {x + size.x, y + size.y}};
                if (free(c)) {
                    found = c;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) continue;  // nowhere free: this banner is not shown
        // Later banners must avoid this one too, so the order of ads.banners() decides who gets
        // the better spot.
        taken.push_back(*found);
        out.push_back({b.id, *found});
    }
    return out;
}

std::string house_tip(const std::string& unit) {
    const std::size_t n = sizeof kTips / sizeof kTips[0];
    // Hashing the unit keeps the same tip for it on every frame of a run, where a random pick
    // would flicker.
    return kTips[std::hash<std::string>{}(unit) % n];
}

std::vector<std::string> house_card_lines(const AdNetworks& ads) {
    const auto shown = ads.shown_ad();
    if (!shown) return {};
    const bool rewarded = shown->kind == AdKind::Rewarded || shown->kind == AdKind::Video;
    // Rounded up so that 0 is shown only when no time is left: 4.2 reads as 5, and a negative
    // value is held at 0.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, shown->time_left)));
    std::string status;
    if (shown->can_close)
        status = rewarded ? "Reward earned: close to go back to the game" : "Close to go back";
    else
        status = (rewarded ? "Reward in " : "Ends in ") + std::to_string(left) + " s" +
                 (rewarded ? " (closing now gives none)" : "");
    // draw() reads these three by index as title, tip and status, so their order and number must
    // stay in step with it.
    return {"Skykin", house_tip(shown->unit), status};
}

void AdView::draw(const AdNetworks& ads, Vec2 screen, const std::vector<WidgetBox>& widgets,
                  Vec2 hover, ImFont* font, ImDrawList* dl) {
    clicks_.clear();
    // Reset before the early return below, so the flag drops on the first call without a
    // full-screen ad.
    showing_ = false;
    const float s = screen.y / 720.0f;
    for (const PlacedBanner& p : banner_boxes(ads, screen, widgets)) {
        const Box& b = p.box;
        dl->AddRectFilled({b.min.x, b.min.y}, {b.max.x, b.max.y},
                          IM_COL32(34, 58, 96, b.contains(hover) ? 250 : 225), 8.0f * s);
        dl->AddRect({b.min.x, b.min.y}, {b.max.x, b.max.y}, IM_COL32(255, 214, 110, 255), 8.0f * s,
                    0, 2.0f * s);
        const float pad = 8.0f * s;
        const Box inner{b.min + Vec2(pad), b.max - Vec2(pad)};
        // Separates the two banner heights, 250 and 50 units, with a threshold between them; the
        // tall one has room for the title on its own line.
        const bool tall = b.size().y > 120.0f * s;
        const std::string text = tall ? "Skykin\n\n" + house_tip(std::to_string(p.id))
                                      : "Skykin: " + house_tip(std::to_string(p.id));
        fit_text(dl, font, inner, text, (tall ? 24.0f : 16.0f) * s, IM_COL32(255, 245, 220, 255));
        clicks_.push_back({p.id, b});
    }
    const auto shown = ads.shown_ad();
    if (!shown) return;
    showing_ = true;
    const auto lines = house_card_lines(ads);
    // Drawn after the banners so that the dimming covers them as well as the game.
    dl->AddRectFilled(ImVec2(0, 0), {screen.x, screen.y}, IM_COL32(10, 14, 24, 235));
    const Box panel{screen * Vec2(0.18f, 0.16f), screen * Vec2(0.82f, 0.84f)};
    dl->AddRectFilled({panel.min.x, panel.min.y}, {panel.max.x, panel.max.y},
                      IM_COL32(34, 58, 96, 255), 14.0f * s);
    dl->AddRect({panel.min.x, panel.min.y}, {panel.max.x, panel.max.y},
                IM_COL32(255, 214, 110, 255), 14.0f * s, 0, 3.0f * s);
    // Takes a slice of the panel by fractions of its height, inset 40 units at each side. At
    // 1280x720 the panel spans y 115.2 to 604.8, so band(0.08, 0.32) runs from about 154.4 to
    // 271.9.
    const auto band = [&](float a, float b) {
        return Box{{panel.min.x + 40.0f * s, panel.min.y + panel.size().y * a},
                   {panel.max.x - 40.0f * s, panel.min.y + panel.size().y * b}};
    };
    fit_text(dl, font, band(0.08f, 0.32f), lines[0], 64.0f * s, IM_COL32(255, 214, 110, 255));
    fit_text(dl, font, band(0.36f, 0.64f), lines[1], 30.0f * s, IM_COL32(255, 255, 255, 255));
    fit_text(dl, font, band(0.70f, 0.90f), lines[2], 24.0f * s, IM_COL32(200, 215, 240, 255));
    // The close box: it closes an ended ad, and skips (no reward) one still playing.
    const float side = 52.0f * s;
    const Box close{{panel.max.x - side - 14.0f * s, panel.min.y + 14.0f * s},
                    {panel.max.x - 14.0f * s, panel.min.y + 14.0f * s + side}};
    dl->AddRectFilled(
        {close.min.x, close.min.y}, {close.max.x, close.max.y},
        close.contains(hover) ? IM_COL32(230, 80, 70, 255) : IM_COL32(190, 60, 50, 255), 8.0f * s);
    fit_text(dl, font, close, "X", 30.0f * s, IM_COL32(255, 255, 255, 255));
    // Id 0 stands for the close box, while banners carry their own ids; the two can be told apart
    // only as long as no banner has id 0.
    clicks_.push_back({0, close});
}

}  // namespace sk::client
