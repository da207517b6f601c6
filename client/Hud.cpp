/*
 * Paints the game's 2D layer into an ImGui draw list: damage numbers, widgets, minimap, shop tags,
 * ads and notices. Hud::draw runs the frame in a fixed order and what comes later lies on top. It
 * first draws the floating texts, then fills boxes_ from layout_widgets, and the widget, mark,
 * shop, focus ring, ad and notice steps all read that list. draw_widget picks a painter by widget
 * kind, and an image often steps aside because the control it belongs to paints itself. Sizes are
 * mostly multiples of a box's scale, so the look follows the layout.
 */
#include "client/Hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include <imgui.h>

#include "client/Controls.h"
#include "client/IconAtlas.h"
#include "client/LabelStack.h"
#include "client/PanelStyle.h"
#include "client/SceneRenderer.h"
#include "client/Settings.h"
#include "client/ShopView.h"
#include "client/StatusBar.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sk::client {

namespace {

// The alpha is scaled before it is clamped, so 1.5 scaled by 0.5 gives 0.75 and not 0.5.
ImU32 rgba(Vec4 c, float alpha_scale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(clamp01(c.x), clamp01(c.y), clamp01(c.z), clamp01(c.w * alpha_scale)));
}

ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Anything that is not a picture or words counts as a control, including a kind added later. Key
// hints and the placing of notices depend on this.
bool interactive_kind(WidgetKind k) { return k != WidgetKind::Image && k != WidgetKind::Text; }

// What a status bar shows, for its label.
const char* bar_name(const GameObject* o) {
    if (!o) return nullptr;
    if (answers_to(*o, "healthbar")) return "Health";
    if (answers_to(*o, "waterbar")) return "Water";
    return nullptr;
}

// The colour of an action's button: warm for fighting, sky for flying, green for the body's
// needs, gold for carrying.
ImU32 accent_of(HudIcon icon) {
    // There is no default label, so a compiler that warns about switches can point out an icon
    // added without a colour. Icons without an accent break out to the pale grey below.
    switch (icon) {
        case HudIcon::Attack:
            return IM_COL32(240, 96, 70, 255);
        case HudIcon::Fire:
            return IM_COL32(255, 152, 40, 255);
        case HudIcon::Fly:
            return IM_COL32(96, 182, 255, 255);
        case HudIcon::Up:
        case HudIcon::Down:
            return IM_COL32(120, 206, 250, 255);
        case HudIcon::Run:
            return IM_COL32(120, 220, 120, 255);
        case HudIcon::Eat:
        case HudIcon::StopEating:
            return IM_COL32(160, 222, 90, 255);
        case HudIcon::Drink:
        case HudIcon::StopDrinking:
            return IM_COL32(80, 164, 255, 255);
        case HudIcon::PickUp:
        case HudIcon::Drop:
            return IM_COL32(244, 196, 96, 255);
        case HudIcon::Heal:
            return IM_COL32(255, 104, 132, 255);
        case HudIcon::Pause:
        case HudIcon::Play:
        case HudIcon::Home:
        case HudIcon::Restart:
        case HudIcon::Gear:
        case HudIcon::Film:
        case HudIcon::None:
            break;
    }
    return IM_COL32(226, 230, 240, 255);
}

// Replaces the alpha instead of scaling it. The clamp keeps a value over 255 from spilling into
// the colour bits when shifted.
ImU32 with_alpha(ImU32 c, int alpha) {
    return (c & ~IM_COL32_A_MASK) |
           (static_cast<ImU32>(std::clamp(alpha, 0, 255)) << IM_COL32_A_SHIFT);
}

// A control of the game HUD (a Button or a HoldButton under "hud"): drawn as glass, with its
// icon when it has one (the partner's worded buttons have none).
bool is_icon_control(const GameObject* o) {
    // The search for "hud" starts at the parent, so the object's own name does not count. The
    // image and button branches of draw_widget both ask this, which keeps them agreed on who
    // paints the control.
    if (!o || !(o->get_component<Button>() || o->get_component<HoldButton>())) return false;
    for (const GameObject* g = o->parent(); g; g = g->parent())
        if (answers_to(*g, "hud")) return true;
    return false;
}

// A filled slice of a disc from angle `a0` to `a1` (radians, clockwise on screen), in pieces
// narrow enough to be convex.
void fill_slice(ImDrawList* dl, ImVec2 c, float r, float a0, float a1, ImU32 colour) {
    // 1.5 radians is under half a turn, so each wedge is convex. A slice from 0 to 4 is drawn as 0
    // to 1.5, 1.5 to 3 and 3 to 4. The small tolerance in the loop avoids a last sliver from
    // rounding, and a slice with a1 at or before a0 draws nothing.
    const float step = 1.5f;
    for (float a = a0; a < a1 - 1e-4f; a += step) {
        dl->PathLineTo(c);
        dl->PathArcTo(c, r, a, std::min(a + step, a1), 16);
        dl->PathFillConvex(colour);
    }
}

// A choice's mark ("male_mark" for "male_button"): the button it marks as chosen, or null.
const GameObject* marked_button(const GameObject* o) {
    if (!o || !o->parent()) return nullptr;
    const std::string& id = o->id();
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole id is kept.
    const std::string_view last = std::string_view(id).substr(id.rfind('/') + 1);
    constexpr std::string_view kMark = "_mark";
    // A name that is just "_mark" is refused as well, since nothing would be left to name a
    // button.
    if (last.size() <= kMark.size() || last.substr(last.size() - kMark.size()) != kMark)
        return nullptr;
    const std::string button = std::string(last.substr(0, last.size() - kMark.size())) + "_button";
    for (const GameObject* sib : o->parent()->children())
        if (answers_to(*sib, button)) return sib;
    return nullptr;
}

// A five-pointed star: a pentagon and a triangle on each of its sides (ImGui fills only convex
// shapes).
void fill_star(ImDrawList* dl, Vec2 c, float r, ImU32 fill, ImU32 edge, float edge_w) {
    // Ten points 36 degrees apart starting at the top: even ones are tips at `r`, odd ones are the
    // notches at 0.45 of it.
    std::array<ImVec2, 10> p{};
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        p[static_cast<std::size_t>(i)] = ImVec2(c.x + std::cos(a) * rr, c.y + std::sin(a) * rr);
    }
    std::array<ImVec2, 5> inner{};
    for (std::size_t i = 0; i < 5; ++i) inner[i] = p[i * 2 + 1];
    dl->AddConvexPolyFilled(inner.data(), 5, fill);
    // Each tip is joined to the notches on either side of it. For i = 0 these are points 9, 0 and
    // 1, the modulo wrapping back to the last notch.
    for (std::size_t i = 0; i < 5; ++i)
        dl->AddTriangleFilled(p[(i * 2 + 9) % 10], p[i * 2], p[i * 2 + 1], fill);
    dl->AddPolyline(p.data(), 10, edge, ImDrawFlags_Closed, edge_w);
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An object counts as under itself; callers that want only descendants rule the root out
// themselves, as draw_panel_card does.
bool is_under(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace

// Before settings are attached, text is drawn at its plain size.
float Hud::text_scale() const { return settings_ ? settings_->text_scale() : 1.0f; }

// Draws the text twice, shadow first. With `centre` the measured block is centred in the box both
// ways, otherwise it starts at the top left corner. Text larger than the box runs over its edges,
// as nothing clips it here.
void Hud::draw_text(ImDrawList* dl, Box box, const char* text, float size, unsigned colour,
                    bool centre, bool wrap) {
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    const float wrap_w = wrap ? std::max(box.size().x, 1.0f) : 0.0f;
    // Measured with the same wrap width it is drawn with, or the centring would be off. The width
    // is kept at 1 or more because ImGui takes 0 as no wrapping.
    const ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, wrap_w, text);
    ImVec2 at{box.min.x, box.min.y};
    if (centre) {
        at.x = box.min.x + (box.size().x - ts.x) * 0.5f;
        at.y = box.min.y + (box.size().y - ts.y) * 0.5f;
    }
    // A drop shadow, so white text reads over sky and sand alike; no more than a pixel on small
    // text, where a wider one reads as the text drawn twice.
    const ImU32 shadow =
        IM_COL32(0, 0, 0, static_cast<int>(((colour >> IM_COL32_A_SHIFT) & 0xFF) * 0.6f));
    // The offset grows with the text: 30 pixel text gets 1.8, and from about 42 pixels up it stays
    // at 2.5.
    const float o = std::clamp(size * 0.06f, 1.0f, 2.5f);
    dl->AddText(f, size, ImVec2(at.x + o, at.y + o), shadow, text, nullptr, wrap_w);
    dl->AddText(f, size, at, colour, text, nullptr, wrap_w);
}

// fit_label settles the lines and the size, using the callback to measure with the real font. The
// lines are then centred one by one, and the block as a whole in the height of the box.
void Hud::draw_label(ImDrawList* dl, Box box, const std::string& text, float size,
                     unsigned colour) {
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // The end pointer is passed because a string_view piece of the label need not end in a zero
    // byte.
    const FittedLabel fit = fit_label(text, box.size(), size, [f](std::string_view t, float px) {
        const ImVec2 v = f->CalcTextSizeA(px, FLT_MAX, 0.0f, t.data(), t.data() + t.size());
        return Vec2(v.x, v.y);
    });
    // One height for every line, from a sample with a tall letter and a descender, so the spacing
    // does not depend on the letters in a line.
    const float line_h = f->CalcTextSizeA(fit.size, FLT_MAX, 0.0f, "Ag").y;
    // Two lines of 18 in a box 40 high start 2 below its top.
    float y = box.min.y + (box.size().y - line_h * static_cast<float>(fit.lines.size())) * 0.5f;
    for (const std::string& line : fit.lines) {
        // Wrapping is off because the lines are already broken; a second wrap could split one
        // again and push it over the next.
        draw_text(dl, {{box.min.x, y}, {box.max.x, y + line_h}}, line.c_str(), fit.size, colour,
                  true, false);
        y += line_h;
    }
}

// Stands in for a touch control when the player uses keys: a key cap and the control's label on a
// dark chip, fitted into the control's place. Sizes are worked out first and the drawing comes
// last, because the chip lies under both parts.
void Hud::draw_hint(const WidgetBox& w, ImDrawList* dl) {
    const GameObject* o = w.object.get();
    if (!o) return;
    std::string key(settings_ ? key_hint(*o, settings_->keys) : key_hint(*o)), label;
    if (w.kind == WidgetKind::Joystick) {
        // The movement keys in the order a player reads them: W A S D.
        const KeyBindings keys = settings_ ? settings_->keys : KeyBindings();
        // The stick has four keys, so the single hint from key_hint is dropped and built anew.
        key.clear();
        for (const char* id : {"forward", "left", "back", "right"}) {
            const std::string& k = keys.key(KeyBindings::find(id));
            // Single letters run together as WASD, and longer names are set off by spaces. With W,
            // Left, S and D the text grows as "W", "W Left ", "W Left S", "W Left SD". A space
            // left at the end is trimmed afterwards.
            key += k.size() == 1 ? k : (key.empty() ? "" : " ") + k + " ";
        }
        while (!key.empty() && key.back() == ' ') key.pop_back();
        label = "Move";
    } else if (const auto* b = dynamic_cast<const Button*>(w.widget)) {
        label = b->label;
    } else if (const auto* h = dynamic_cast<const HoldButton*>(w.widget)) {
        label = h->label;
    }
    // A control without a key gets no hint, not even its label.
    if (key.empty()) return;
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    const Box& b = w.box;
    float px = std::clamp(15.0f * w.scale * text_scale(), 10.0f, 40.0f);
    // Stacked, the hint is as wide as its wider part: smaller text when that overflows the place.
    const float widest = std::max(f->CalcTextSizeA(px, FLT_MAX, 0.0f, key.c_str()).x + px * 0.7f,
                                  f->CalcTextSizeA(px, FLT_MAX, 0.0f, label.c_str()).x) +
                         px * 0.35f;
    // Shrinks in proportion: 16 pixel text needing 200 in a place 100 wide becomes 8. It stops at
    // 6, so in a very narrow place the hint can still stick out.
    if (widest > b.size().x && widest > 0.0f) px = std::max(6.0f, px * b.size().x / widest);
    const float pad = px * 0.35f;
    // Measured again, since px may just have been reduced.
    const ImVec2 ks = f->CalcTextSizeA(px, FLT_MAX, 0.0f, key.c_str());
    const ImVec2 ls = f->CalcTextSizeA(px, FLT_MAX, 0.0f, label.c_str());
    // Key cap and label side by side, centred in the control's place; a label that does not fit
    // beside the cap goes under it.
    const float cap_w = ks.x + pad * 2.0f, cap_h = ks.y + pad;
    const bool side = cap_w + pad + ls.x <= b.size().x;
    const float total_w = side ? cap_w + pad + ls.x : std::max(cap_w, ls.x);
    const float total_h = side ? cap_h : cap_h + ls.y;
    // The stick's hint sits low in its place, clear of where its knob rests.
    const Vec2 at = w.kind == WidgetKind::Joystick
                        ? Vec2((b.min.x + b.max.x - total_w) * 0.5f, b.max.y - total_h - pad * 2.0f)
                        : (b.min + b.max) * 0.5f - Vec2(total_w, total_h) * 0.5f;
    const Box chip{at - Vec2(pad * 0.5f), at + Vec2(total_w, total_h) + Vec2(pad * 0.5f)};
    dl->AddRectFilled(iv(chip.min), iv(chip.max), IM_COL32(10, 14, 22, 120), pad);
    const Box cap{{side ? at.x : at.x + (total_w - cap_w) * 0.5f, at.y},
                  {(side ? at.x : at.x + (total_w - cap_w) * 0.5f) + cap_w, at.y + cap_h}};
    dl->AddRectFilled(iv(cap.min), iv(cap.max), IM_COL32(240, 240, 245, 230), pad * 0.6f);
    dl->AddText(f, px, ImVec2(cap.min.x + pad, cap.min.y + pad * 0.5f), IM_COL32(20, 24, 34, 255),
                key.c_str());
    // Without a label the cap alone is the hint.
    if (label.empty()) return;
    const Vec2 lat = side ? Vec2(cap.max.x + pad, at.y + (cap_h - ls.y) * 0.5f)
                          : Vec2(at.x + (total_w - ls.x) * 0.5f, cap.max.y);
    draw_text(dl, {lat, lat + Vec2(ls.x, ls.y)}, label.c_str(), px, IM_COL32(255, 255, 255, 235),
              false, false);
}

// Chooses how one laid out box is painted. Images are the involved case: many belong to a control
// that paints its own background, and they return early so that nothing is painted twice. Those
// early returns have to match the conditions under which the control's own painter runs.
void Hud::draw_widget(const WidgetBox& w, const HudInput& in, ImDrawList* dl) {
    const Box& b = w.box;
    const float round = 6.0f * w.scale;
    const Vec2 hover = in.hover;
    const Component* pressed = in.pressed;
    if (in.key_hints && w.touch) {
        // While the keys push the stick it shows which way, so a player sees what WASD does.
        const auto* js = w.kind == WidgetKind::Joystick
                             ? static_cast<const VirtualJoystick*>(w.widget)
                             : nullptr;
        // Either a finger on the stick or a value coming from elsewhere counts as steering, and
        // then the stick itself is drawn below instead of its hint.
        const bool steering = js && (js->held() || glm::length(js->raw_value()) > 0.0f);
        if (!steering) {
            if (interactive_kind(w.kind)) draw_hint(w, dl);
            // Touch images and texts vanish here too, so that no button background is left behind
            // the key hint.
            return;
        }
    }
    switch (w.kind) {
        case WidgetKind::Image: {
            const auto* img = static_cast<const Image*>(w.widget);
            // A copy, so the tint below affects this frame's drawing and not the image itself.
            Vec4 c = img->color();
            // A toggle tints the image it shows by its state.
            if (auto it = toggle_of_.find(img); it != toggle_of_.end()) {
                const Toggle& t = *it->second;
                const bool over = b.contains(hover);
                // Disabled wins over pressed, and pressed over hover.
                c *= !t.interactable
                         ? t.colors.disabled
                         : (pressed == &t ? t.colors.pressed
                                          : (over ? t.colors.highlighted : t.colors.normal));
            }
            // Less than one step of an 8-bit alpha, which is about 0.0039, so there would be
            // nothing to see.
            if (c.w <= 0.003f) return;
            // An icon control draws its own disc, and its cool-down from its fill; the stick its
            // own well.
            if (w.object.get() && w.object.get()->get_component<VirtualJoystick>()) return;
            // A choice's mark is drawn on the button it marks (draw_marks), not where it lies.
            if (marked_button(w.object.get())) return;
            // The same readiness test guards draw_round_control further down. While the icons are
            // not ready the images are drawn here and the button falls back to its panel look. A
            // child of an icon control is skipped too, as its fill is read as the cool-down.
            if (icons_ && icons_->ready() &&
                (is_icon_control(w.object.get()) ||
                 (w.object.get() && is_icon_control(w.object.get()->parent()))))
                return;
            const float fill = img->fill();
            const std::string& sprite = img->sprite;
            // A partly filled image, or one placed in the world, is taken for a bar even when its
            // sprite name does not say so.
            const bool bar =
                has(sprite, "bar") || fill < 0.999f || w.world || bar_name(w.object.get());
            // The tests run from the most specific to the most general: map, purse, icon, bar,
            // worded button, plain picture. A later one sees only what the earlier ones left, so
            // their order matters.
            if (world_ && w.object.get() &&
                (answers_to(*w.object.get(), "minimap") || has(sprite, "minimap"))) {
                draw_minimap(*world_, b, w.scale, dl);
            } else if (const GameObject* o = w.object.get();
                       o && (answers_to(*o, "coins") || has(o->id(), "coins_box"))) {
                // The purse: a glass pill with a gold coin at its left end.
                const float h = b.size().y;
                dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(14, 20, 34, 150), h * 0.5f);
                dl->AddRect(iv(b.min), iv(b.max), IM_COL32(245, 200, 100, 150), h * 0.5f, 0,
                            std::max(1.5f, h * 0.05f));
                // The coin's centre sits 0.55 of the height in from the left, and its radius is
                // 0.3, so a quarter of the height stays free beside it.
                const Vec2 c{b.min.x + h * 0.55f, (b.min.y + b.max.y) * 0.5f};
                const float cr = h * 0.3f;
                dl->AddCircleFilled(iv(c + Vec2(0.0f, cr * 0.12f)), cr, IM_COL32(0, 0, 0, 90), 24);
                dl->AddCircleFilled(iv(c), cr, IM_COL32(250, 196, 60, 255), 24);
                dl->AddCircle(iv(c), cr * 0.68f, IM_COL32(190, 130, 20, 255), 24,
                              std::max(1.0f, cr * 0.14f));
                dl->AddCircleFilled(iv(c - Vec2(cr * 0.3f, cr * 0.32f)), cr * 0.2f,
                                    IM_COL32(255, 245, 200, 200), 12);
            } else if (has(sprite, "icon")) {
                const Vec2 centre = (b.min + b.max) * 0.5f;
                dl->AddCircleFilled(iv(centre), std::min(b.size().x, b.size().y) * 0.5f, rgba(c),
                                    24);
            } else if (bar) {
                StatusBar sb;
                const GameObject* o = w.object.get();
                // Bars with neither name still draw, as Other with the image's own colour.
                sb.kind = !o                            ? BarKind::Other
                          : answers_to(*o, "healthbar") ? BarKind::Health
                          : answers_to(*o, "waterbar")  ? BarKind::Water
                                                        : BarKind::Other;
                sb.fill = fill;
                sb.colour = rgba(c);
                sb.alpha = c.w;
                sb.patterns = settings_ && settings_->bar_patterns;
                sb.draw(dl, font_ ? font_ : ImGui::GetFont(), b);
            } else if (const GameObject* o = w.object.get();
                       o && o->get_component<Button>() && !is_icon_control(o)) {
                // A worded button's image: the pill draw_panel_button paints takes its place.
                return;
            } else {
                // A control's own image is its background: rounded like the control.
                const bool control =
                    o && (o->get_component<Button>() || o->get_component<HoldButton>() ||
                          o->get_component<Toggle>() || o->get_component<InputField>());
                // Controls get twice the rounding of a panel, the same corner the plain button
                // branch uses, so overlays there cover the image exactly. Other pictures keep
                // square corners.
                dl->AddRectFilled(iv(b.min), iv(b.max), rgba(c),
                                  control                ? round * 2.0f
                                  : has(sprite, "panel") ? round
                                                         : 0.0f);
                if (has(sprite, "panel"))
                    dl->AddRect(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 60), round, 0, 2.0f);
                // Must come right after the backdrop and before the panel's contents, so that the
                // card lies between them. A faint picture with alpha under 0.3 is not treated as a
                // screen.
                if (!control && c.w >= 0.3f) draw_panel_card(w, dl);
            }
            break;
        }
        case WidgetKind::Text: {
            const auto* t = static_cast<const Text*>(w.widget);
            if (t->text.empty()) return;
            // A screen's title ("pause_panel_title") left at the default size is a heading.
            const GameObject* o = w.object.get();
            // Needs more than the six letters of "_title", so there has to be a name in front of
            // it.
            const bool title =
                o && o->id().size() > 6 && o->id().compare(o->id().size() - 6, 6, "_title") == 0;
            // Compared with a newly made Text, so the test follows the class default if that
            // changes. A size of 0 or less counts as not set.
            const bool default_size = !(t->size > 0.0f) || t->size == Text().size;
            // A default title uses 40, a positive size is used as it is, and the rest get 24. At
            // scale 1.5 a title is 60 pixels before the player's text scale.
            const float size = (title && default_size ? 40.0f
                                : t->size > 0.0f      ? t->size
                                                      : 24.0f) *
                               w.scale * text_scale();
            // Text placed in the world is not wrapped, while screen text wraps at the width of its
            // box.
            draw_text(dl, b, t->text.c_str(), size, rgba(t->color), true, !w.world);
            break;
        }
        case WidgetKind::Button:
        case WidgetKind::HoldButton: {
            // Both kinds share this branch and one of the two pointers is null; the code below
            // falls back to `hold` whenever `btn` is null.
            const auto* btn = dynamic_cast<const Button*>(w.widget);
            const auto* hold = dynamic_cast<const HoldButton*>(w.widget);
            const bool live = btn ? btn->interactable : hold->interactable;
            // A hold button looks pressed for as long as it reports being held, even when it is
            // not the widget in `pressed`.
            const bool down = pressed == w.widget || (hold && hold->held());
            const bool over = b.contains(hover);
            if (const GameObject* o = w.object.get();
                icons_ && icons_->ready() && is_icon_control(o)) {
                // -1 means no cool-down picture was found. The fill comes from an active child
                // image, and if there are several the last one counts.
                float cooldown = -1.0f;
                for (const GameObject* ch : o->children())
                    if (const auto* fill = ch->get_component<Image>();
                        fill && ch->active_in_hierarchy())
                        cooldown = clamp01(fill->fill());
                draw_round_control(w, icon_for(*o), live, down, over, cooldown, dl);
                return;
            }
            if (btn) {
                // Worded buttons are painted whole here, so the code after this point serves hold
                // buttons outside the icon HUD or without icons.
                draw_panel_button(w, live, down, over, dl);
                break;
            }
            const float br = round * 2.0f;  // buttons rounder than panels
            // A button with an image of its own is drawn by that image (under it); a bare one
            // gets the HUD's blue. Hover lightens, a press darkens, a disabled one is greyed.
            const bool own_image = w.object.get() && w.object.get()->get_component<Image>();
            if (!own_image) dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(33, 51, 82, 210), br);
            if (!live)
                dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(90, 90, 90, 120), br);
            else if (down)
                dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(0, 0, 0, 90), br);
            else if (over)
                dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 40), br);
            dl->AddRect(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, live ? 120 : 50), br, 0,
                        1.5f);
            // A faint light along the top edge, so the button reads as raised.
            if (live && !down)
                dl->AddLine(iv(Vec2(b.min.x + br, b.min.y + 2.0f * w.scale)),
                            iv(Vec2(b.max.x - br, b.min.y + 2.0f * w.scale)),
                            IM_COL32(255, 255, 255, 60), std::max(1.0f, 1.5f * w.scale));
            // An unlabelled control shows the name of its object, so it is not left blank.
            std::string label = btn ? btn->label : hold->label;
            if (label.empty() && w.object.get()) label = w.object.get()->name();
            // Held to 0.6 of the height so that large text settings do not fill a low button from
            // edge to edge.
            const float size = std::min(22.0f * w.scale * text_scale(), b.size().y * 0.6f);
            const Vec2 pad = b.size() * Vec2(0.08f, 0.1f);
            draw_label(dl, {b.min + pad, b.max - pad}, label, size,
                       live ? IM_COL32(255, 255, 255, 255) : IM_COL32(200, 200, 200, 160));
            break;
        }
        case WidgetKind::Slider: {
            const auto* sl = static_cast<const Slider*>(w.widget);
            const float t = clamp01(sl->normalized_value());
            const float mid = (b.min.y + b.max.y) * 0.5f, th = std::max(4.0f, b.size().y * 0.18f);
            const float r = std::max(6.0f, b.size().y * 0.35f);
            // The track is shortened by the knob's radius at both ends, so the knob stays inside
            // the box. In a box 200 wide and 40 high r is 14 and the track runs from 14 to 186; a
            // value of 0.25 puts the knob at 57.
            const float x0 = b.min.x + r, x1 = b.max.x - r, x = x0 + (x1 - x0) * t;
            dl->AddRectFilled(ImVec2(x0, mid - th * 0.5f), ImVec2(x1, mid + th * 0.5f),
                              IM_COL32(0, 0, 0, 120), th);
            dl->AddRectFilled(
                ImVec2(x0, mid - th * 0.5f), ImVec2(x, mid + th * 0.5f),
                sl->interactable ? IM_COL32(90, 170, 255, 255) : IM_COL32(140, 140, 140, 255), th);
            dl->AddCircleFilled(
                ImVec2(x, mid), r,
                pressed == w.widget ? IM_COL32(220, 230, 255, 255) : IM_COL32(255, 255, 255, 255),
                20);
            break;
        }
        case WidgetKind::Toggle: {
            const auto* tg = static_cast<const Toggle*>(w.widget);
            // A toggle with its own image is drawn by that image; the check mark goes on top.
            const float side = std::min(b.size().x, b.size().y);
            // The check box is a square at the top left of the widget's place, so a place of 60 by
            // 30 gives a box of 30.
            const Box sq{b.min, b.min + Vec2(side)};
            if (!tg->target_graphic.get()) {
                dl->AddRectFilled(iv(sq.min), iv(sq.max),
                                  IM_COL32(255, 255, 255, tg->interactable ? 230 : 120), round);
                dl->AddRect(iv(sq.min), iv(sq.max), IM_COL32(30, 40, 60, 200), round, 0, 2.0f);
            }
            if (tg->is_on()) {
                // Corners of the check mark as shares of the square: down to the short stroke's
                // foot, then up to the right.
                const Vec2 p0 = sq.min + Vec2(0.22f, 0.52f) * side,
                           p1 = sq.min + Vec2(0.42f, 0.72f) * side,
                           p2 = sq.min + Vec2(0.78f, 0.28f) * side;
                const ImU32 ink = IM_COL32(40, 150, 60, 255);
                dl->AddLine(iv(p0), iv(p1), ink, std::max(2.0f, side * 0.12f));
                dl->AddLine(iv(p1), iv(p2), ink, std::max(2.0f, side * 0.12f));
            }
            break;
        }
        case WidgetKind::InputField: {
            const auto* f = static_cast<const InputField*>(w.widget);
            const bool focus = in.focused == w.widget;
            dl->AddRectFilled(iv(b.min), iv(b.max),
                              IM_COL32(250, 250, 250, f->interactable ? 235 : 150), round);
            dl->AddRect(iv(b.min), iv(b.max),
                        focus ? IM_COL32(60, 140, 255, 255) : IM_COL32(40, 40, 40, 160), round, 0,
                        focus ? 3.0f : 1.5f);
            const bool empty = f->text().empty();
            std::string shown = empty ? f->placeholder : f->text();
            // With the caret showing, an empty field shows the bar alone instead of its
            // placeholder; when `caret` is off the placeholder is back. Text already typed gets
            // the bar at its end.
            if (focus && in.caret) shown = (empty ? std::string() : shown) + "|";
            const float size = std::min(24.0f * w.scale, b.size().y * 0.6f);
            const Box inner{b.min + Vec2(10.0f * w.scale, 0.0f),
                            b.max - Vec2(10.0f * w.scale, 0.0f)};
            ImFont* fnt = font_ ? font_ : ImGui::GetFont();
            const float y = inner.min.y + (inner.size().y - size) * 0.5f;
            dl->AddText(fnt, size, ImVec2(inner.min.x, y),
                        empty && !focus ? IM_COL32(120, 120, 120, 255) : IM_COL32(20, 20, 20, 255),
                        shown.c_str());
            break;
        }
        case WidgetKind::Joystick:
            draw_joystick(w, dl);
            break;
    }
}

// Draws the well, the four arrows and then the knob from the stick's current value. It only reads
// the stick, so a stick moved by keys looks the same as one moved by touch, apart from the
// brighter held colours.
void Hud::draw_joystick(const WidgetBox& w, ImDrawList* dl) {
    const auto* js = static_cast<const VirtualJoystick*>(w.widget);
    const Box& b = w.box;
    const Vec2 centre = (b.min + b.max) * 0.5f;
    // The smaller side decides, so the well is round in an oblong place; 0.96 leaves a little
    // margin for the rim.
    const float r = std::min(b.size().x, b.size().y) * 0.5f * 0.96f;
    const bool held = js->held();
    // The same glass as the buttons: a dark translucent well with a light rim, and four small
    // arrows on the rim for the ways it pushes.
    dl->AddCircleFilled(iv(centre + Vec2(0.0f, r * 0.04f)), r, IM_COL32(0, 0, 0, 50), 64);
    dl->AddCircleFilled(iv(centre), r, IM_COL32(18, 24, 38, held ? 130 : 100), 64);
    dl->AddCircle(iv(centre), r, IM_COL32(255, 255, 255, held ? 200 : 150), 64,
                  std::max(2.0f, r * 0.035f));
    dl->AddCircle(iv(centre), r * 0.62f, IM_COL32(255, 255, 255, 40), 48,
                  std::max(1.0f, r * 0.015f));
    const float t = r * 0.09f;
    // Quarter turns from the right, going round clockwise on screen. `side` is `d` turned by 90
    // degrees and spreads the arrow's base.
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 1.5707963f;
        const Vec2 d{std::cos(a), std::sin(a)}, side{-d.y, d.x};
        const Vec2 tip = centre + d * (r * 0.9f), base = centre + d * (r * 0.9f - t * 1.3f);
        dl->AddTriangleFilled(iv(tip), iv(base + side * t), iv(base - side * t),
                              IM_COL32(255, 255, 255, 150));
    }
    const Vec2 v = js->raw_value();
    // The stick's y points up and the screen's down, hence the minus. The knob travels 0.6 r and
    // has a radius of 0.4 r, so at a value of length 1 its edge just meets the rim.
    const Vec2 knob = centre + Vec2(v.x, -v.y) * (r * 0.6f);
    const float kr = r * 0.4f;
    dl->AddCircleFilled(iv(knob + Vec2(0.0f, kr * 0.08f)), kr, IM_COL32(0, 0, 0, 70), 48);
    dl->AddCircleFilled(iv(knob), kr,
                        held ? IM_COL32(250, 252, 255, 235) : IM_COL32(235, 240, 250, 190), 48);
    dl->AddCircleFilled(iv(knob - Vec2(0.0f, kr * 0.12f)), kr * 0.78f,
                        IM_COL32(255, 255, 255, held ? 90 : 60), 40);
    dl->AddCircle(iv(knob), kr, IM_COL32(40, 60, 90, 120), 48, std::max(1.5f, kr * 0.05f));
}

// Paints an icon control as a disc or a pill in layers from back to front: shadow, glass, tint,
// cool-down, rim, highlight, icon, label. draw_widget calls it only when the icons are ready,
// which the calls through icons_ below rely on.
void Hud::draw_round_control(const WidgetBox& w, HudIcon icon, bool live, bool down, bool over,
                             float cooldown, ImDrawList* dl) {
    const Box& b = w.box;
    const Vec2 size = b.size();
    const Vec2 mid = (b.min + b.max) * 0.5f;
    const ImU32 accent = accent_of(icon);
    // Needs a disabled control as well as an unfinished fill, so a control that is disabled for
    // another reason, with a fill of 1 or none, is plain grey.
    const bool cooling = !live && cooldown >= 0.0f && cooldown < 1.0f;
    // A wide place (the health button under the bars) gets a pill, icon left and label right;
    // the rest a disc with the label low inside it.
    const bool pill = size.x > size.y * 1.6f;
    // A press shrinks the control by 7 percent about its centre. The body, rim, icon and label all
    // follow from the reduced radius.
    const float press = down && live ? 0.93f : 1.0f;
    const float r = std::min(size.x, size.y) * 0.5f * 0.96f * press;
    const Box body = pill ? Box{mid - Vec2(size.x * 0.5f * 0.98f * press, r),
                                mid + Vec2(size.x * 0.5f * 0.98f * press, r)}
                          : Box{mid - Vec2(r), mid + Vec2(r)};
    // One filling for both outlines. A negative `grow` draws it smaller inside the glass, and the
    // corner radius changes with it to keep the edges parallel.
    const auto shape = [&](Vec2 off, float grow, ImU32 c) {
        if (pill)
            dl->AddRectFilled(iv(body.min + off - Vec2(grow)), iv(body.max + off + Vec2(grow)), c,
                              r + grow);
        else
            dl->AddCircleFilled(iv(mid + off), r + grow, c, 56);
    };
    const auto rim = [&](ImU32 c, float th) {
        if (pill)
            dl->AddRect(iv(body.min), iv(body.max), c, r, 0, th);
        else
            dl->AddCircle(iv(mid), r, c, 56, th);
    };
    // Shadow, glass, then the state: filled with the action's colour while pressed, a grey
    // glass when disabled, lighter under the pointer.
    shape(Vec2(0.0f, r * 0.06f), 0.0f, IM_COL32(0, 0, 0, 60));
    if (!live)
        shape(Vec2(0.0f), 0.0f, IM_COL32(38, 40, 46, 150));
    else if (down)
        shape(Vec2(0.0f), 0.0f, with_alpha(accent, 200));
    else
        shape(Vec2(0.0f), 0.0f, IM_COL32(18, 24, 38, over ? 175 : 140));
    // Leaves a ring of dark glass 0.16 r wide around the tint, so the accent reads as a glow from
    // inside.
    if (live && !down) shape(Vec2(0.0f), -r * 0.16f, with_alpha(accent, over ? 46 : 30));
    // The cool-down: the part still to come back stays dark, swept away clockwise from the top,
    // and the rim fills in the action's colour as it comes back.
    const float th = std::max(2.0f, r * 0.075f);
    if (cooling && !pill) {
        // Angles start at the top and grow clockwise, since the screen's y points down. At a
        // cool-down of 0.25 the first quarter turn is clear with an accent rim, and the other
        // three quarters stay dark.
        const float top = -1.5707963f, turn = 6.2831853f;
        fill_slice(dl, iv(mid), r, top + turn * cooldown, top + turn, IM_COL32(0, 0, 0, 110));
        // A full grey rim goes first; the accent arc then covers the part already regained.
        rim(IM_COL32(140, 140, 150, 120), th);
        dl->PathArcTo(iv(mid), r, top, top + turn * cooldown, 48);
        dl->PathStroke(accent, 0, th);
    } else {
        rim(live ? with_alpha(accent, down ? 255 : 215) : IM_COL32(150, 150, 160, 120), th);
    }
    // A light arc over the top edge, for glass.
    if (!pill) {
        // From 3.55 to 5.87 radians is an arc centred on the top of the disc, at about 4.71.
        dl->PathArcTo(iv(mid), r * 0.8f, 3.55f, 5.87f, 24);
        dl->PathStroke(IM_COL32(255, 255, 255, live ? 40 : 18), 0, std::max(1.5f, r * 0.07f));
    }

    std::string label;
    if (const auto* btn = dynamic_cast<const Button*>(w.widget))
        label = btn->label;
    else if (const auto* hold = dynamic_cast<const HoldButton*>(w.widget))
        label = hold->label;
    // The pause bars and the arrows say it all; a two-letter glyph label would only repeat it.
    const bool labelled = icon != HudIcon::Pause && !label.empty() && r >= 18.0f;
    const ImU32 ink = live ? IM_COL32(255, 255, 255, 255) : IM_COL32(200, 202, 210, 130);
    const ImU32 label_ink = live ? IM_COL32(255, 255, 255, 240) : IM_COL32(200, 202, 210, 130);
    // With no icon the words take the middle of the body, and a control without words either is
    // left as bare glass.
    if (icon == HudIcon::None) {
        if (!label.empty())
            draw_label(dl, {body.min + Vec2(r * 0.5f, 0.0f), body.max - Vec2(r * 0.5f, 0.0f)},
                       label, std::min(22.0f * w.scale * text_scale(), r * 0.8f), label_ink);
        return;
    }
    if (pill) {
        // The icon takes 1.2 r in height out of the pill's 2 r, and the label gets what is left to
        // its right.
        const float side = r * 1.2f;
        const Vec2 at{body.min.x + r * 0.45f, mid.y - side * 0.5f};
        icons_->draw(dl, icon, iv(at + Vec2(1.0f, 1.5f)), iv(at + Vec2(side) + Vec2(1.0f, 1.5f)),
                     IM_COL32(0, 0, 0, 90));
        icons_->draw(dl, icon, iv(at), iv(at + Vec2(side)), ink);
        if (labelled) {
            std::string text = label;
            if (text.rfind("+ ", 0) == 0) text = text.substr(2);  // the heart says the plus
            const float px = std::min(22.0f * w.scale * text_scale(), r * 0.8f);
            draw_label(dl,
                       {{at.x + side + r * 0.2f, body.min.y}, {body.max.x - r * 0.4f, body.max.y}},
                       text, px, label_ink);
        }
        return;
    }
    // Without a label the icon is larger and centred. With one it moves up by 0.16 r to make room
    // for the words underneath.
    const float side = labelled ? r * 1.2f : r * 1.3f;
    const Vec2 ic = mid - Vec2(0.0f, labelled ? r * 0.16f : 0.0f);
    const Vec2 shadow{std::max(1.0f, r * 0.03f)};
    icons_->draw(dl, icon, iv(ic - Vec2(side * 0.5f) + shadow), iv(ic + Vec2(side * 0.5f) + shadow),
                 IM_COL32(0, 0, 0, live ? 110 : 50));
    icons_->draw(dl, icon, iv(ic - Vec2(side * 0.5f)), iv(ic + Vec2(side * 0.5f)), ink);
    if (labelled) {
        // A disc of radius 50 gives 14 pixels. The text scale is applied after the clamp, so a
        // player's larger setting can go past 24.
        const float px = std::clamp(r * 0.28f, 10.0f, 24.0f) * text_scale();
        draw_label(dl,
                   {{mid.x - r * 0.78f, mid.y + r * 0.36f}, {mid.x + r * 0.78f, mid.y + r * 0.74f}},
                   label, px, label_ink);
    }
}

// Builds the card from the boxes already laid out: it finds the title, gathers the bounds of what
// belongs to the panel, then paints shadow, body and header band. The titles and buttons come
// later in draw's loop and so land on top. A panel without a title gets nothing.
void Hud::draw_panel_card(const WidgetBox& panel, ImDrawList* dl) {
    const GameObject* o = panel.object.get();
    if (!o) return;
    // Only a screen with a title gets a card, around the title and what it holds; what stands
    // in the screen's corners (the purse, Back, Rate us, Quit) stays on the backdrop.
    const WidgetBox* title = nullptr;
    // The title must be a direct child of the panel; if there are several the last one is taken.
    // The pointer into boxes_ holds because the list does not change while widgets are drawn.
    for (const WidgetBox& w : boxes_)
        if (const GameObject* g = w.object.get();
            g && g->parent() == o && w.kind == WidgetKind::Text && ends_with(g->id(), "_title"))
            title = &w;
    if (!title) return;
    const Box& screen = panel.box;
    const Vec2 centre = (screen.min + screen.max) * 0.5f;
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // Measured at 44, a little over the 40 that draw_widget gives a default title, so the plate
    // has some room to spare.
    const auto* tt = static_cast<const Text*>(title->widget);
    const float title_w =
        f->CalcTextSizeA(44.0f * title->scale * text_scale(), FLT_MAX, 0.0f, tt->text.c_str()).x;
    // Starts inside out, so the first box sets both corners. If min.x is still greater than max.x
    // afterwards, nothing was gathered, and the tests below use that.
    Box column{Vec2(1e9f), Vec2(-1e9f)};
    for (const WidgetBox& w : boxes_) {
        const GameObject* g = w.object.get();
        // Leaves out the panel itself, the title, other screens' widgets and the purse.
        if (!g || g == o || &w == title || !is_under(g, o) || has(g->id(), "coins")) continue;
        if (w.kind == WidgetKind::Text && static_cast<const Text*>(w.widget)->text.empty())
            continue;
        // A second full-screen backdrop is no part of it.
        if (w.box.size().x > screen.size().x * 0.9f) continue;
        // On a screen of 1000 by 600 a box is left out when its centre is over 300 sideways and
        // 180 up or down from the middle, or over 240 up or down whatever its side.
        const Vec2 c = (w.box.min + w.box.max) * 0.5f;
        const bool corner = (std::abs(c.x - centre.x) > screen.size().x * 0.3f &&
                             std::abs(c.y - centre.y) > screen.size().y * 0.3f) ||
                            std::abs(c.y - centre.y) > screen.size().y * 0.4f;
        if (corner) continue;
        column.min = glm::min(column.min, w.box.min);
        column.max = glm::max(column.max, w.box.max);
    }
    const float s = panel.scale;
    const float pad = 26.0f * s, r = 20.0f * s;
    // As wide as the title's words rather than its box, which may be much wider than the text.
    const Box heading{{centre.x - title_w * 0.5f - pad, title->box.min.y},
                      {centre.x + title_w * 0.5f + pad, title->box.max.y}};
    // Far below its title (a tall window puts the buttons low), what the screen holds gets a
    // card of its own and the title a plaque: one tall card would be mostly empty.
    const bool apart = column.min.x <= column.max.x && column.min.y - title->box.max.y > 140.0f * s;
    // Starts from the heading alone. Contents are merged in unless they lie more than 140 units
    // below the title.
    Box card = heading;
    if (column.min.x <= column.max.x && !apart) {
        card.min = glm::min(card.min, column.min);
        card.max = glm::max(card.max, column.max);
    }
    card = {card.min - Vec2(pad), card.max + Vec2(pad)};
    // Replaces the padded lower edge, so that a plaque ends exactly where the header band does and
    // no body shows under it.
    if (apart) card.max.y = title->box.max.y + pad * 0.45f;
    // After padding, the card is kept 6 units inside the panel, as a small window would otherwise
    // push its edges off.
    card.min = glm::max(card.min, screen.min + Vec2(6.0f * s));
    card.max = glm::min(card.max, screen.max - Vec2(6.0f * s));
    if (apart) {
        Box lower{column.min - Vec2(pad), column.max + Vec2(pad)};
        lower.min = glm::max(lower.min, screen.min + Vec2(6.0f * s));
        lower.max = glm::min(lower.max, screen.max - Vec2(6.0f * s));
        // Widest layer first: growth 15, 10 and 5 units with alpha 10, 18 and 26. They overlap, so
        // the shadow is darkest next to the card.
        for (int i = 3; i >= 1; --i) {
            const float g = static_cast<float>(i) * 5.0f * s;
            dl->AddRectFilled(iv(lower.min - Vec2(g) + Vec2(0.0f, 6.0f * s)),
                              iv(lower.max + Vec2(g) + Vec2(0.0f, 6.0f * s)),
                              IM_COL32(0, 0, 0, 34 - i * 8), r + g);
        }
        dl->AddRectFilled(iv(lower.min), iv(lower.max), IM_COL32(20, 28, 46, 236), r);
        dl->AddRect(iv(lower.min), iv(lower.max), IM_COL32(255, 255, 255, 56), r, 0,
                    std::max(1.0f, 1.5f * s));
    }
    // The panel's name picks the band's colour, and a cleared level also gets a ribbon and stars.
    const bool clear = answers_to(*o, "clear_panel");
    const bool failed = answers_to(*o, "failure_panel");
    // A soft shadow: a few widening layers, fainter outwards.
    for (int i = 3; i >= 1; --i) {
        const float g = static_cast<float>(i) * 5.0f * s;
        dl->AddRectFilled(iv(card.min - Vec2(g) + Vec2(0.0f, 6.0f * s)),
                          iv(card.max + Vec2(g) + Vec2(0.0f, 6.0f * s)),
                          IM_COL32(0, 0, 0, 34 - i * 8), r + g);
    }
    // The body is painted over its full size and the band then covers its upper part, so both
    // share the same top corners.
    dl->AddRectFilled(iv(card.min), iv(card.max), IM_COL32(20, 28, 46, 236), r);
    // The header band: from the card's top to just under the title.
    const float band_bottom = std::min(title->box.max.y + pad * 0.45f, card.max.y);
    // A plaque is all band, rounded on every corner.
    const ImDrawFlags band_corners =
        apart ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersTop;
    const Box band{card.min, {card.max.x, band_bottom}};
    const ImU32 band_fill = clear    ? IM_COL32(232, 162, 46, 255)
                            : failed ? IM_COL32(150, 56, 52, 240)
                                     : IM_COL32(44, 66, 108, 240);
    dl->AddRectFilled(iv(band.min), iv(band.max), band_fill, r, band_corners);
    // Light along the band's top, a dark seam under it.
    dl->AddRectFilled(iv(band.min + Vec2(r * 0.5f, 2.0f * s)),
                      iv(Vec2(band.max.x - r * 0.5f, band.min.y + band.size().y * 0.45f)),
                      IM_COL32(255, 255, 255, 14), r * 0.6f);
    // A plaque has no body below the band, so a seam would lie on its own lower edge.
    if (!apart)
        dl->AddLine(iv(Vec2(band.min.x, band.max.y)), iv(band.max), IM_COL32(0, 0, 0, 90),
                    std::max(1.0f, 2.0f * s));
    dl->AddRect(iv(card.min), iv(card.max), IM_COL32(255, 255, 255, 56), r, 0,
                std::max(1.0f, 1.5f * s));
    if (!clear) return;
    // The ribbon's tails, folded behind the card on both sides.
    const float tail = 26.0f * s, h = band.size().y;
    // A notched tail is not convex, so it is made of two convex quads that meet at the height of
    // the notch. `side` mirrors it, and the lower half is a shade darker to suggest a fold.
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side < 0.0f ? card.min.x : card.max.x;
        const float top = band.min.y + h * 0.3f, bottom = band.min.y + h * 1.1f;
        const float notch = (top + bottom) * 0.5f;
        const ImVec2 upper[4] = {ImVec2(x, top), ImVec2(x + side * tail, top),
                                 ImVec2(x + side * tail * 0.55f, notch), ImVec2(x, notch)};
        const ImVec2 lower[4] = {ImVec2(x, notch), ImVec2(x + side * tail * 0.55f, notch),
                                 ImVec2(x + side * tail, bottom), ImVec2(x, bottom)};
        dl->AddConvexPolyFilled(upper, 4, IM_COL32(196, 120, 30, 255));
        dl->AddConvexPolyFilled(lower, 4, IM_COL32(176, 104, 24, 255));
    }
    // Three stars standing on the card's top edge, the middle one largest.
    const float star = 22.0f * s;
    const Vec2 mid{(card.min.x + card.max.x) * 0.5f, card.min.y};
    // The middle star is drawn last so that it lies over its neighbours. The centres are 2.3 star
    // radii apart sideways, the sum of 1 and 1.3, so the stars sit close without much overlap.
    for (const float k : {-1.0f, 1.0f, 0.0f}) {
        const float rr = k == 0.0f ? star * 1.3f : star;
        const Vec2 c = mid + Vec2(k * star * 2.3f, k == 0.0f ? -star * 0.45f : -star * 0.1f);
        // Each star is three: a dark one shifted down as shadow, the gold one with its edge, and a
        // small pale one towards the upper left as a glint.
        fill_star(dl, c + Vec2(0.0f, 3.0f * s), rr, IM_COL32(0, 0, 0, 90), IM_COL32(0, 0, 0, 0),
                  1.0f);
        fill_star(dl, c, rr, IM_COL32(255, 214, 72, 255), IM_COL32(150, 90, 10, 255),
                  std::max(1.5f, 2.0f * s));
        fill_star(dl, c - Vec2(rr * 0.12f, rr * 0.16f), rr * 0.42f, IM_COL32(255, 246, 200, 150),
                  IM_COL32(0, 0, 0, 0), 1.0f);
    }
}

// Paints a worded button as a pill with an optional icon. It replaces the button's own image,
// which draw_widget skips, so the background has to be complete here even when the button is
// disabled.
void Hud::draw_panel_button(const WidgetBox& w, bool live, bool down, bool over, ImDrawList* dl) {
    const auto* btn = static_cast<const Button*>(w.widget);
    const GameObject* o = w.object.get();
    std::string label = btn->label;
    if (label.empty() && o) label = o->name();
    // The last part of the id. Together with the label it decides the accent, the icon and whether
    // this is a primary button.
    const std::string id = o ? o->id().substr(o->id().rfind('/') + 1) : std::string();
    const PanelButtonLook look = panel_button_look(id, label);
    const float s = w.scale;
    // A disabled button does not sink, even with the pointer held down on it.
    const bool pressed = live && down;
    // Pressed, the pill sinks onto its shadow.
    const Vec2 sink{0.0f, pressed ? 2.0f * s : 0.0f};
    const Box b{w.box.min + sink, w.box.max + sink};
    const Vec2 size = b.size();
    // Half the height makes full round ends, while the limit of a quarter of the width keeps a
    // narrow button from turning into a disc.
    const float r = std::min(size.y * 0.5f, size.x * 0.25f);
    const ImU32 accent = rgba(Vec4(look.accent, 1.0f));
    const ImU32 accent_dark = rgba(Vec4(look.accent * 0.72f, 1.0f));
    // Uses the place before the sink, so the shadow stays put while the pill moves 2 of the 3
    // units towards it.
    dl->AddRectFilled(iv(w.box.min + Vec2(0.0f, 3.0f * s)), iv(w.box.max + Vec2(0.0f, 3.0f * s)),
                      IM_COL32(0, 0, 0, pressed ? 40 : 80), r);
    // Disabled is tested before primary, so a disabled primary button loses its accent colour.
    ImU32 fill = IM_COL32(22, 32, 54, 215);
    if (!live)
        fill = IM_COL32(58, 62, 72, 190);
    else if (look.primary)
        fill = pressed ? accent_dark : accent;
    else if (pressed)
        fill = IM_COL32(12, 18, 32, 235);
    dl->AddRectFilled(iv(b.min), iv(b.max), fill, r);
    // Glass: a light upper half, brighter on the accent.
    if (live && !pressed) {
        // The highlight is set in from the edge and its corner radius reduced to match, so that it
        // does not show past the pill's outline.
        const float in = std::max(1.5f, 2.0f * s);
        dl->AddRectFilled(iv(b.min + Vec2(in)), iv(Vec2(b.max.x - in, b.min.y + size.y * 0.5f)),
                          IM_COL32(255, 255, 255, look.primary ? 46 : 20), std::max(r - in, 0.0f),
                          ImDrawFlags_RoundCornersTop);
    }
    if (live && over && !pressed)
        dl->AddRectFilled(iv(b.min), iv(b.max), IM_COL32(255, 255, 255, 26), r);
    const ImU32 rim = !live          ? IM_COL32(150, 150, 160, 90)
                      : look.primary ? IM_COL32(255, 255, 255, 150)
                                     : IM_COL32(255, 255, 255, over ? 130 : 80);
    dl->AddRect(iv(b.min), iv(b.max), rim, r, 0, std::max(1.0f, 1.5f * s));

    const ImU32 ink = live ? IM_COL32(255, 255, 255, 255) : IM_COL32(200, 202, 210, 150);
    const float px = std::min(22.0f * s * text_scale(), size.y * 0.6f);
    const Vec2 pad = size * Vec2(0.08f, 0.1f);
    const bool iconed = look.icon != HudIcon::None && icons_ && icons_->ready();
    // Without an icon the words have the whole padded place and may break into lines.
    if (!iconed) {
        draw_label(dl, {b.min + pad, b.max - pad}, label, px, ink);
        return;
    }
    // The icon and the words centred together; words too long for the place shrink beside it.
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // With text of 22 in a button 60 high the icon is 27.5 and the gap about 9.6.
    const float side = std::min(size.y * 0.5f, px * 1.25f), gap = side * 0.35f;
    const float room = size.x - pad.x * 2.0f;
    float px_fit = px, tw = f->CalcTextSizeA(px, FLT_MAX, 0.0f, label.c_str()).x;
    // On one line beside the icon: smaller words rather than two lines.
    if (side + gap + tw > room && tw > 0.0f) {
        // With room for 200, icon and gap taking 40 and words 320 wide, 20 pixel text would need
        // to be 10. The floor of 0.6 holds it at 12, and fitting it further is left to draw_label.
        px_fit = std::max(px * 0.6f, px * (room - side - gap) / tw);
        tw = f->CalcTextSizeA(px_fit, FLT_MAX, 0.0f, label.c_str()).x;
    }
    // Capped at the room there is, so words that are still too wide do not push the icon out on
    // the left.
    const float total = std::min(side + gap + tw, room);
    const float x0 = (b.min.x + b.max.x - total) * 0.5f;
    const float cy = (b.min.y + b.max.y) * 0.5f;
    const Vec2 at{x0, cy - side * 0.5f};
    icons_->draw(dl, look.icon, iv(at + Vec2(1.0f, 1.5f) * s),
                 iv(at + Vec2(side) + Vec2(1.0f, 1.5f) * s), IM_COL32(0, 0, 0, live ? 90 : 40));
    icons_->draw(dl, look.icon, iv(at), iv(at + Vec2(side)), ink);
    // A little slack round the measured words, so fitting them does not break the line.
    const float slack = px_fit * 0.3f;
    draw_label(dl,
               {{x0 + side + gap - slack, b.min.y + pad.y}, {x0 + total + slack, b.max.y - pad.y}},
               label, px_fit, ink);
}

// Samples the ground in coarse cells around the player, then puts marks for tagged objects and the
// player's arrow on top. It is all drawn afresh each frame from the world, with no map kept
// between frames. The rim is last, covering the uneven ends of what lies below.
void Hud::draw_minimap(World& world, Box box, float scale, ImDrawList* dl) {
    // North up (+Z), the player in the middle, 80 m to the edge.
    const GameObject* player = world.find_with_tag("Player");
    const float s = scale, round = 8.0f * s;
    dl->AddRectFilled(iv(box.min + Vec2(0.0f, 3.0f * s)), iv(box.max + Vec2(0.0f, 3.0f * s)),
                      IM_COL32(0, 0, 0, 70), round);
    // With nobody to centre on, a plain plate keeps the map's place filled.
    if (!player) {
        dl->AddRectFilled(iv(box.min), iv(box.max), IM_COL32(26, 50, 40, 200), round);
        return;
    }
    const Vec3 centre = player->transform().position();
    const Vec2 mid = (box.min + box.max) * 0.5f;
    const float half = std::min(box.size().x, box.size().y) * 0.5f;
    // Pixels per metre: a map 200 pixels across has 1.25, so something 40 m away lies 50 from the
    // middle.
    const float k = half / 80.0f;
    // The ground as a map: the terrain's own sand, grass, earth, rock and water in muted cells,
    // lit from the north-west so hills stand out.
    const Vec3 sea{0.16f, 0.32f, 0.52f};
    // 40 by 40 makes 1600 cells with up to five height reads each. Raising this number costs time
    // by its square.
    const int cells = 40;
    const float cw = box.size().x / cells, ch = box.size().y / cells;
    const float water = ground_ ? ground_->water_line() : 0.0f;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const Vec2 p0{box.min.x + cw * static_cast<float>(i),
                          box.min.y + ch * static_cast<float>(j)};
            // The cell's centre in metres from the player. Down on the screen is south, so d.y is
            // taken away from z.
            const Vec2 d = (p0 + Vec2(cw, ch) * 0.5f - mid) / k;
            const float x = centre.x + d.x, z = centre.z - d.y;
            Vec3 c = sea;
            if (ground_) {
                const float h = ground_->ground_height(x, z);
                // A height of -999 or less stands for no ground, and the cell keeps the sea colour
                // it began with.
                if (h > -999.0f) {
                    // Slopes are taken across 4 m, from one point 2 m to either side of the cell's
                    // centre.
                    const float e = 2.0f;
                    const float hx =
                        (ground_->ground_height(x + e, z) - ground_->ground_height(x - e, z)) /
                        (2.0f * e);
                    const float hz =
                        (ground_->ground_height(x, z + e) - ground_->ground_height(x, z - e)) /
                        (2.0f * e);
                    // Next to the ground's edge one of the reads is the no-ground value. Between
                    // 10 and -999 the slope comes out near 252, so anything over 50 is taken as an
                    // edge and treated as flat and unshaded.
                    const bool off = std::abs(hx) > 50.0f || std::abs(hz) > 50.0f;
                    // The upward part of the unit normal: 1 on flat ground and about 0.71 on a
                    // slope of 45 degrees.
                    const float up = off ? 1.0f : 1.0f / std::sqrt(1.0f + hx * hx + hz * hz);
                    c = map_ground_colour(h - water, up);
                    // A difference of 0.2 brightens the cell by 12 percent. The clamp stops at 18
                    // percent either way, so steep slopes keep their ground colour.
                    if (!off) c *= std::clamp(1.0f + (hz - hx) * 0.6f, 0.82f, 1.18f);
                }
            } else {
                c = {0.3f, 0.45f, 0.3f};
            }
            // Cells overlap by half a pixel so that no thin gaps show between them.
            dl->AddRectFilled(iv(p0), ImVec2(p0.x + cw + 0.5f, p0.y + ch + 0.5f),
                              rgba(Vec4(c, 0.92f)));
        }
    // Marks near the border and the player's arrow are cut at the map's edge. It has to be matched
    // by the PopClipRect below, or the rest of the HUD would be clipped as well.
    dl->PushClipRect(iv(box.min), iv(box.max), true);
    // With the colour-blind-safe style the marks differ by shape too: enemies are crosses,
    // the partner a ring, checkpoints a square. Each mark has a dark edge to stand on the map.
    const bool shapes = settings_ && settings_->bar_patterns;
    const ImU32 edge = IM_COL32(16, 20, 30, 220);
    // Draws a mark for each object with the tag, placed relative to the player. Something whose
    // centre is off the map is left out, not pinned to the edge.
    auto dot = [&](const char* tag, ImU32 colour, float r) {
        const std::string_view t(tag);
        for (const GameObject* o : world.find_all_with_tag(tag)) {
            const Vec3 d = o->transform().position() - centre;
            const Vec2 p = mid + Vec2(d.x, -d.z) * k;
            if (!box.contains(p)) continue;
            const float rr = r * s;
            if (shapes && (t == "enemy" || t == "enemy1")) {
                const float w = std::max(1.5f, rr * 0.45f);
                // The cross is drawn twice, first 2 pixels wider in the dark edge colour, which
                // leaves an outline around the coloured strokes.
                for (const float lw : {w + 2.0f, w}) {
                    const ImU32 c = lw > w ? edge : colour;
                    dl->AddLine(ImVec2(p.x - rr, p.y - rr), ImVec2(p.x + rr, p.y + rr), c, lw);
                    dl->AddLine(ImVec2(p.x - rr, p.y + rr), ImVec2(p.x + rr, p.y - rr), c, lw);
                }
            } else if (shapes && t == "partner") {
                dl->AddCircle(iv(p), rr, edge, 12, std::max(1.5f, rr * 0.4f) + 2.0f);
                dl->AddCircle(iv(p), rr, colour, 12, std::max(1.5f, rr * 0.4f));
            } else if (shapes && t == "Check_point") {
                dl->AddRectFilled(ImVec2(p.x - rr - 1.0f, p.y - rr - 1.0f),
                                  ImVec2(p.x + rr + 1.0f, p.y + rr + 1.0f), edge);
                dl->AddRectFilled(ImVec2(p.x - rr, p.y - rr), ImVec2(p.x + rr, p.y + rr), colour);
            } else {
                dl->AddCircleFilled(iv(p), rr + 1.0f, edge, 12);
                dl->AddCircleFilled(iv(p), rr, colour, 12);
            }
        }
    };
    // Later calls lie on top, so enemies are not hidden by coins or water when they share a spot.
    dot("Water", IM_COL32(150, 220, 255, 255), 3.0f);
    dot("coin", IM_COL32(255, 214, 60, 255), 2.6f);
    dot("Check_point", IM_COL32(255, 200, 40, 255), 4.5f);
    dot("partner", IM_COL32(90, 170, 255, 255), 4.5f);
    dot("enemy", IM_COL32(232, 52, 44, 255), 4.0f);
    dot("enemy1", IM_COL32(232, 52, 44, 255), 5.5f);
    Vec3 f = player->transform().forward();
    Vec2 dir{f.x, -f.z};
    // Looking straight up or down leaves no direction on the map; the arrow then points north
    // instead of dividing by zero.
    dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : Vec2(0.0f, -1.0f);
    const Vec2 side{-dir.y, dir.x};
    const float r = 9.0f * s;
    const ImVec2 tip = iv(mid + dir * r), l = iv(mid - dir * (r * 0.65f) + side * (r * 0.7f)),
                 back = iv(mid - dir * (r * 0.3f)),
                 rt = iv(mid - dir * (r * 0.65f) - side * (r * 0.7f));
    // The notch at the back makes the shape concave, so it is outlined as four points and filled
    // as two triangles sharing the line from tip to back.
    const ImVec2 arrow[4] = {tip, l, back, rt};
    dl->AddPolyline(arrow, 4, edge, ImDrawFlags_Closed, std::max(2.0f, 3.0f * s));
    dl->AddTriangleFilled(tip, l, back, IM_COL32(255, 255, 255, 255));
    dl->AddTriangleFilled(tip, back, rt, IM_COL32(255, 255, 255, 255));
    // Ended before the rim, because the north mark is centred on the top edge and half of it lies
    // outside the map.
    dl->PopClipRect();
    // The rim, and the north mark on it.
    dl->AddRect(iv(box.min), iv(box.max), IM_COL32(20, 26, 40, 230), round, 0,
                std::max(2.0f, 3.0f * s));
    dl->AddRect(iv(box.min + Vec2(1.5f * s)), iv(box.max - Vec2(1.5f * s)),
                IM_COL32(255, 255, 255, 90), round, 0, std::max(1.0f, 1.0f * s));
    ImFont* fnt = font_ ? font_ : ImGui::GetFont();
    const float npx = std::max(11.0f, 13.0f * s);
    const ImVec2 ns = fnt->CalcTextSizeA(npx, FLT_MAX, 0.0f, "N");
    const Vec2 nc{mid.x, box.min.y};
    const float nr = std::max(ns.x, ns.y) * 0.62f;
    dl->AddCircleFilled(iv(nc), nr, IM_COL32(20, 26, 40, 240), 20);
    dl->AddCircle(iv(nc), nr, IM_COL32(255, 255, 255, 140), 20, 1.0f);
    dl->AddText(fnt, npx, ImVec2(nc.x - ns.x * 0.5f, nc.y - ns.y * 0.5f),
                IM_COL32(255, 255, 255, 255), "N");
}

// Emptied first, so that without an ad system no box from an earlier frame is left to be clicked.
// AdView is given boxes_, so the layout must have run this frame. Its click areas are copied out
// along with whether an ad is showing.
void Hud::draw_ads(World& world, Vec2 screen, Vec2 hover, ImDrawList* dl) {
    ad_boxes_.clear();
    ad_showing_ = false;
    auto* ads = world.system<AdNetworks>();
    if (!ads) return;
    ad_view_.draw(*ads, screen, boxes_, hover, font_, dl);
    for (const AdView::Click& c : ad_view_.clicks()) ad_boxes_.push_back({c.banner, c.box});
    ad_showing_ = ad_view_.showing();
}

// Draws one whole frame. The steps are ordered by what may cover what and by what needs boxes_,
// which is filled midway; a new step that reads widget places belongs after layout_widgets.
void Hud::draw(World& world, const SceneFrame& frame, Vec2 screen, const HudInput& in,
               ImDrawList* dl) {
    // Kept for draw_widget, which has no world of its own to hand to the minimap.
    world_ = &world;
    // Damage numbers first: they belong to the scene, under the HUD. Sized by distance but
    // never too small to read, outlined; each pops in and drifts to its own side as it rises
    // (LabelStack), the newest kept where it rises and older ones lifted clear of it.
    label_boxes_.clear();
    // Three parallel lists: one index is one label's box, text and alpha, so they are cleared and
    // filled together.
    label_texts_.clear();
    label_alpha_.clear();
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // Walked backwards to put the newest text first, which is the one stack_labels is to leave
    // where it is.
    for (auto it = frame.texts.rbegin(); it != frame.texts.rend(); ++it) {
        const FloatingText& t = *it;
        if (t.text.empty()) continue;
        Vec2 at;
        // A position that cannot be put on the screen is skipped before `at` is used.
        if (!frame.camera.to_screen(t.position, screen, at)) continue;
        float px = t.size;
        // Sizes up to 5 are heights in metres and larger ones are pixels. The distance below is
        // held at 0.5 or more, so a text right at the camera does not divide by zero.
        if (px <= 5.0f) {
            // Metres: as tall as that height looks at this distance.
            const float d = std::max(glm::length(t.position - frame.camera.position), 0.5f);
            const float focal =
                screen.y / (2.0f * std::tan(glm::radians(frame.camera.fov_deg) * 0.5f));
            // On a screen 1080 high with a 60 degree view the focal length is about 935 pixels, so
            // half a metre at 10 m is about 47 pixels tall.
            px = t.size * focal / d;
        }
        // At 1080 high this allows 38.9 to 108 pixels. The pop-in scale comes afterwards and may
        // go beyond these limits for a moment.
        px = std::clamp(px, std::max(20.0f, screen.y * 0.036f), screen.y * 0.1f);
        const LabelMotion m = label_motion(t.seed, t.age, px);
        px *= m.scale;
        at += m.offset;
        const ImVec2 ts = f->CalcTextSizeA(px, FLT_MAX, 0.0f, t.text.c_str());
        label_boxes_.push_back(
            {at - Vec2(ts.x * 0.5f, ts.y * 0.5f), at + Vec2(ts.x * 0.5f, ts.y * 0.5f)});
        // Points into the frame's own list, which stays unchanged for the length of this call; the
        // pointers are of no use after it.
        label_texts_.push_back(&t);
        label_alpha_.push_back(m.alpha);
    }
    // Moves the boxes in place. The loop below still pairs them with texts and alphas by index, so
    // their order must not change.
    stack_labels(label_boxes_);
    // Drawn oldest first, so the newest lies on top.
    for (std::size_t k = label_boxes_.size(); k-- > 0;) {
        const FloatingText& t = *label_texts_[k];
        const Box& b = label_boxes_[k];
        // A single line is measured as tall as its font size, so the box's height gives the size
        // back.
        const float px = b.size().y;
        const float alpha = clamp01(t.color.w) * label_alpha_[k];
        const ImU32 fill = rgba(t.color, label_alpha_[k]);
        const ImU32 edge = IM_COL32(20, 12, 8, static_cast<int>(alpha * 230.0f));
        const float o = std::max(1.5f, px * 0.07f);
        // Eight dark copies make the outline. The diagonal ones are scaled by 0.7 so that they lie
        // about as far out as the straight ones.
        for (const Vec2 d : {Vec2(-o, 0), Vec2(o, 0), Vec2(0, -o), Vec2(0, o), Vec2(-o, -o) * 0.7f,
                             Vec2(o, -o) * 0.7f, Vec2(-o, o) * 0.7f, Vec2(o, o) * 0.7f})
            dl->AddText(f, px, iv(b.min + d), edge, t.text.c_str());
        dl->AddText(f, px, iv(b.min), fill, t.text.c_str());
    }
    boxes_ = layout_widgets(world, screen, &frame.camera);
    // Filled before any widget is drawn, since a toggle's image may come earlier in boxes_ than
    // the toggle that tints it.
    toggle_of_.clear();
    for (const WidgetBox& w : boxes_)
        if (w.kind == WidgetKind::Toggle)
            if (const Image* g = static_cast<const Toggle*>(w.widget)->target_graphic.get())
                toggle_of_[g] = static_cast<const Toggle*>(w.widget);
    for (const WidgetBox& w : boxes_) draw_widget(w, in, dl);
    // After all widgets, so that a badge is not covered by a button drawn later than its mark.
    draw_marks(dl);
    draw_shop(world, screen, dl);
    draw_focus_ring(in.ring, dl);
    draw_ads(world, screen, in.hover, dl);
    // Brought up to date just before its message is read, and drawn last so that the notice lies
    // over everything else.
    ad_feedback_.update(world);
    if (const std::string_view m = ad_feedback_.message(); !m.empty())
        draw_notice(m, ad_feedback_.message_age(), screen, dl);
}

// Looks the focused widget up in this frame's boxes, so the ring follows it when the layout moves.
// A widget that is not laid out gets no ring.
void Hud::draw_focus_ring(const Component* ring, ImDrawList* dl) {
    if (!ring) return;
    for (const WidgetBox& w : boxes_) {
        if (w.widget != ring) continue;
        // A warm outline a little outside the control, over a dark one so it reads on any
        // panel colour.
        const float s = w.scale, gap = 4.0f * s, r = std::min(w.box.size().y * 0.5f, 14.0f * s);
        const ImVec2 a = iv(w.box.min - Vec2(gap)), b = iv(w.box.max + Vec2(gap));
        // The dark line is 6 units wide and the gold one 3, both along the same path, which leaves
        // 1.5 of dark on either side.
        dl->AddRect(a, b, IM_COL32(20, 16, 8, 200), r + gap, 0, 6.0f * s);
        dl->AddRect(a, b, IM_COL32(255, 200, 60, 255), r + gap, 0, 3.0f * s);
        return;
    }
}

// Pairs each mark image with the box of the button it names and decorates that button. A mark
// whose button has no box this frame draws nothing.
void Hud::draw_marks(ImDrawList* dl) {
    for (const WidgetBox& m : boxes_) {
        if (m.kind != WidgetKind::Image) continue;
        const GameObject* button = marked_button(m.object.get());
        if (!button) continue;
        for (const WidgetBox& b : boxes_) {
            // The button's object may have a box for its image too; testing the kind keeps the
            // badge from being drawn twice.
            if (b.object.get() != button || b.kind != WidgetKind::Button) continue;
            // The chosen one: a bright rim round the button and a check badge on its corner.
            const float s = b.scale;
            const ImU32 green = IM_COL32(80, 210, 110, 255);
            dl->AddRect(iv(b.box.min - Vec2(2.0f * s)), iv(b.box.max + Vec2(2.0f * s)), green,
                        8.0f * s, 0, 3.0f * s);
            const float r = std::clamp(b.box.size().y * 0.28f, 8.0f, 26.0f);
            // Set in from the corner by 0.4 of its radius, so the badge overlaps the button and
            // sticks out a little at the top right.
            const Vec2 c{b.box.max.x - r * 0.4f, b.box.min.y + r * 0.4f};
            dl->AddCircleFilled(iv(c + Vec2(0.0f, r * 0.1f)), r, IM_COL32(0, 0, 0, 90), 24);
            dl->AddCircleFilled(iv(c), r, green, 24);
            dl->AddCircle(iv(c), r, IM_COL32(255, 255, 255, 230), 24, std::max(1.5f, r * 0.12f));
            const Vec2 p0 = c + Vec2(-0.45f, 0.02f) * r, p1 = c + Vec2(-0.12f, 0.36f) * r,
                       p2 = c + Vec2(0.48f, -0.34f) * r;
            const float th = std::max(2.0f, r * 0.22f);
            dl->AddLine(iv(p0), iv(p1), IM_COL32(255, 255, 255, 255), th);
            dl->AddLine(iv(p1), iv(p2), IM_COL32(255, 255, 255, 255), th);
        }
    }
}

// Adds price tags under the character buttons and a card about the one on show. With no shop
// entries, as on other screens, it leaves at once.
void Hud::draw_shop(World& world, Vec2 screen, ImDrawList* dl) {
    const std::vector<ShopEntry> shop = shop_entries(world);
    if (shop.empty()) return;
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // The scale the character screen is laid out at (larger on a portrait window).
    float s = hud_scale(screen);
    // Takes the scale from the first entry's own button when it is laid out, so tags and card
    // match the buttons; otherwise hud_scale's value stands.
    for (const WidgetBox& w : boxes_)
        if (w.widget == shop.front().pick) s = w.scale;
    const ImU32 gold = IM_COL32(245, 200, 100, 255);
    // A tag: a rounded pill with its text, centred on `at`.
    const auto tag = [&](Vec2 at, const std::string& text, ImU32 fill, ImU32 ink, float px) {
        const ImVec2 ts = f->CalcTextSizeA(px, FLT_MAX, 0.0f, text.c_str());
        const Vec2 half{ts.x * 0.5f + 10.0f * s, ts.y * 0.5f + 3.0f * s};
        dl->AddRectFilled(iv(at - half), iv(at + half), fill, half.y);
        dl->AddText(f, px, ImVec2(at.x - ts.x * 0.5f, at.y - ts.y * 0.5f), ink, text.c_str());
    };
    // Chosen counts only together with owned, so a character picked but not yet bought still shows
    // its price. fill_of makes the same tests in the same order, and the two have to stay in step.
    const auto state_of = [](const ShopEntry& e) {
        if (e.chosen && e.owned) return std::string("Playing");
        if (e.owned) return std::string("Owned");
        return std::to_string(e.price) + " coins";
    };
    const auto fill_of = [](const ShopEntry& e) {
        if (e.chosen && e.owned) return IM_COL32(70, 170, 90, 255);
        if (e.owned) return IM_COL32(70, 110, 180, 255);
        return IM_COL32(240, 190, 80, 255);
    };
    const auto ink_of = [](const ShopEntry& e) {
        return e.owned ? IM_COL32(255, 255, 255, 255) : IM_COL32(40, 28, 10, 255);
    };
    // Entries are matched to boxes by their button. One that is not laid out gets no tag.
    for (const ShopEntry& e : shop) {
        const WidgetBox* b = nullptr;
        for (const WidgetBox& w : boxes_)
            if (w.widget == e.pick) b = &w;
        if (!b) continue;
        if (e.on_show)
            dl->AddRect(iv(b->box.min - Vec2(3.0f * s)), iv(b->box.max + Vec2(3.0f * s)), gold,
                        8.0f * s, 0, 3.0f * s);
        // Centred on the button's lower edge, so half of the tag hangs below it.
        tag({(b->box.min.x + b->box.max.x) * 0.5f, b->box.max.y}, state_of(e), fill_of(e),
            ink_of(e), 16.0f * s);
    }
    // The card of the one on show, in the left column above the lock and price tags.
    for (const ShopEntry& e : shop) {
        if (!e.on_show) continue;
        // As tall as its text, standing on the lock and price tags.
        const float pad = 20.0f * s, about_px = 23.0f * s;
        // The wrap width comes to 340 units, the same as the card's 380 less 20 of padding on both
        // sides. If the two differed, the text would break elsewhere when drawn and the measured
        // height would be wrong.
        const float about_h = f->CalcTextSizeA(about_px, FLT_MAX,
                                               340.0f * s - 2.0f * pad + 40.0f * s, e.about.c_str())
                                  .y;
        const float bottom = screen.y * 0.5f + 28.0f * s;
        // The lower edge is fixed and the top moves up with the text. The 74 units cover the name
        // and the dividing line, with the text starting 70 below the padding.
        const Box card{{40.0f * s, bottom - (2.0f * pad + 74.0f * s + about_h)},
                       {420.0f * s, bottom}};
        dl->AddRectFilled(iv(card.min), iv(card.max), IM_COL32(16, 22, 38, 215), 14.0f * s);
        dl->AddRect(iv(card.min), iv(card.max), IM_COL32(245, 200, 100, 200), 14.0f * s, 0,
                    2.0f * s);
        draw_text(dl, {card.min + Vec2(pad, pad), {card.max.x - pad, card.min.y + pad + 44.0f * s}},
                  e.name.c_str(), 38.0f * s, gold, false, false);
        const std::string state = state_of(e);
        const ImVec2 ts = f->CalcTextSizeA(17.0f * s, FLT_MAX, 0.0f, state.c_str());
        // `tag` centres on a point, so half the text and its 10 units of side padding are taken
        // off to bring the pill's right end to the card's inner edge.
        tag({card.max.x - pad - ts.x * 0.5f - 10.0f * s, card.min.y + pad + 22.0f * s}, state,
            fill_of(e), ink_of(e), 17.0f * s);
        dl->AddLine(iv(Vec2(card.min.x + pad, card.min.y + pad + 56.0f * s)),
                    iv(Vec2(card.max.x - pad, card.min.y + pad + 56.0f * s)),
                    IM_COL32(245, 200, 100, 90), 1.5f * s);
        draw_text(dl, {{card.min.x + pad, card.min.y + pad + 70.0f * s}, card.max - Vec2(pad)},
                  e.about.c_str(), about_px, IM_COL32(232, 236, 248, 255), false, true);
    }
}

// Shows a short message in a pill with an icon. `age` runs from 0 to 1 over the message's life and
// drives the fade at the end.
void Hud::draw_notice(std::string_view text, float age, Vec2 screen, ImDrawList* dl) {
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // Readable on a phone-sized window, not shouting on a large one.
    const float s = std::max(hud_scale(screen), 0.6f);
    const float px = 26.0f * s, pad = 18.0f * s;
    const ImVec2 ts = f->CalcTextSizeA(px, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    const float icon = px * 1.1f;
    // The three pads of width are spent as 1.2 before the icon, 0.8 between icon and words, and 1
    // after the words.
    const Vec2 size{ts.x + icon + pad * 3.0f, std::max(ts.y, icon) + pad * 1.6f};
    // Low in the middle, else high, where it covers no control (the button just tapped stays
    // in sight).
    Vec2 min{(screen.x - size.x) * 0.5f, screen.y * 0.74f - size.y * 0.5f};
    // Heights are tried in order of preference and the first that overlaps no control is taken.
    // Touching edges do not count as overlap. If none is free, the first place stands and the
    // notice covers something.
    for (const float y : {0.74f, 0.86f, 0.16f, 0.62f, 0.5f, 0.38f, 0.26f}) {
        const Vec2 at{(screen.x - size.x) * 0.5f, screen.y * y - size.y * 0.5f};
        bool clear = true;
        for (const WidgetBox& w : boxes_)
            if (interactive_kind(w.kind) && w.box.min.x < at.x + size.x && at.x < w.box.max.x &&
                w.box.min.y < at.y + size.y && at.y < w.box.max.y)
                clear = false;
        if (clear) {
            min = at;
            break;
        }
    }
    const Vec2 max = min + size;
    // Fades out over its last sixth.
    const float alpha = std::clamp((1.0f - age) * 6.0f, 0.0f, 1.0f);
    // Scales an alpha by the fade, so all parts of the notice fade together. At age 0.9 the fade
    // is 0.6 and 235 becomes 141.
    const auto a = [alpha](int v) { return static_cast<int>(static_cast<float>(v) * alpha); };
    dl->AddRectFilled(iv(min), iv(max), IM_COL32(20, 26, 40, a(235)), size.y * 0.5f);
    dl->AddRect(iv(min), iv(max), IM_COL32(240, 200, 110, a(220)), size.y * 0.5f, 0, 2.0f * s);
    // A play sign crossed out: the video that is not there.
    const Vec2 c{min.x + pad * 1.2f + icon * 0.5f, (min.y + max.y) * 0.5f};
    const float r = icon * 0.5f;
    dl->AddCircle(iv(c), r, IM_COL32(240, 200, 110, a(255)), 24, 2.5f * s);
    dl->AddTriangleFilled(iv(c + Vec2(-r * 0.3f, -r * 0.45f)), iv(c + Vec2(r * 0.5f, 0.0f)),
                          iv(c + Vec2(-r * 0.3f, r * 0.45f)), IM_COL32(240, 200, 110, a(255)));
    dl->AddLine(iv(c + Vec2(-r * 0.7f, r * 0.7f)), iv(c + Vec2(r * 0.7f, -r * 0.7f)),
                IM_COL32(230, 90, 70, a(255)), 3.0f * s);
    // A copy that ends in a zero byte, which AddText needs when it is given no end pointer.
    const std::string t(text);
    const ImVec2 at{c.x + r + pad * 0.8f, (min.y + max.y - ts.y) * 0.5f};
    dl->AddText(f, px, ImVec2(at.x + 1.5f, at.y + 1.5f), IM_COL32(0, 0, 0, a(150)), t.c_str());
    dl->AddText(f, px, at, IM_COL32(255, 255, 255, a(255)), t.c_str());
}

}  // namespace sk::client
