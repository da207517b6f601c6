#include "client/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "client/Controls.h"
#include "client/SceneView.h"
#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/Facts.h"
#include "platform/present/PlayerFacts.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sk::client {

namespace {

// A widget below a body, a collider, a renderer or an agent belongs to the 3D scene.
bool under_scene_body(const GameObject& o) {
    // The walk starts at the parent, so a collider or renderer on the object itself does not make
    // it a world widget.
    for (const GameObject* g = o.parent(); g; g = g->parent())
        if (g->get_component<Collider>() || g->get_component<Rigidbody>() ||
            g->get_component<Renderer>() || g->get_component<NavAgent>())
            return true;
    return false;
}

// Converts from a bottom-left to a top-left origin. The old max.y gives the new top edge, so min
// stays above max as Box::contains needs: on a 720-point screen, y 10..60 becomes 660..710.
Box flip(const ScreenRect& r, Vec2 screen) {
    return {{r.min.x, screen.y - r.max.y}, {r.max.x, screen.y - r.min.y}};
}

bool interactive(WidgetKind k) { return k != WidgetKind::Image && k != WidgetKind::Text; }

// Only the game HUD's own widgets move: a panel's button of the same name stays where it is.
const PortraitPlace* portrait_place(const GameObject& o) {
    if (!o.parent() || !answers_to(*o.parent(), "hud")) return nullptr;
    for (const PortraitPlace& p : portrait_places())
        if (answers_to(o, p.id)) return &p;
    return nullptr;
}

// How a layout pass scales: the landscape scale, and on a portrait window the portrait one for
// the widgets that have a portrait place and everything inside them.
struct Scales {
    float landscape = 1.0f;
    float portrait = 1.0f;
    bool is_portrait = false;
    Vec2 screen{0.0f};
    // Each screen's own scale on a portrait window, worked out once a pass.
    mutable std::unordered_map<const GameObject*, float> panels;
};

const GameObject* root_of(const GameObject& o) {
    const GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return r;
}

bool in_portrait_place(const GameObject& o, const Scales& sc) {
    if (!sc.is_portrait) return false;
    for (const GameObject* g = &o; g; g = g->parent())
        if (portrait_place(*g)) return true;
    return false;
}

// The scale an object is laid out at: the portrait HUD's inside a portrait place, its screen's
// own on a portrait window (a panel, a menu screen), else the landscape one.
float scale_of(const GameObject& o, const Scales& sc) {
    if (!sc.is_portrait) return sc.landscape;
    if (in_portrait_place(o, sc)) return sc.portrait;
    const GameObject* root = root_of(o);
    if (answers_to(*root, "hud") || !root->get_component<RectTransform>()) return sc.landscape;
    auto it = sc.panels.find(root);
    if (it == sc.panels.end()) it = sc.panels.emplace(root, panel_scale(*root, sc.screen)).first;
    return it->second;
}

// The rectangle of a widget through its parents' transforms (bottom-left origin). `rt` may be
// another object's (the partner of a pair): its place is the one taken.
ScreenRect rect_of(const GameObject& o, const RectTransform& rt, Vec2 screen, const Scales& sc) {
    ScreenRect parent{{0.0f, 0.0f}, screen};
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (const auto* prt = p->get_component<RectTransform>()) {
            parent = rect_of(*p, *prt, screen, sc);
            break;
        }
    const GameObject& owner = rt.game_object();
    if (sc.is_portrait)
        if (const PortraitPlace* place = portrait_place(owner)) {
            RectTransform moved;
            moved.anchor_min = moved.anchor_max = place->anchor;
            moved.pivot = place->pivot;
            moved.position = place->position;
            moved.size = place->size;
            return moved.rect_in(parent, sc.portrait);
        }
    return rt.rect_in(parent, scale_of(owner, sc));
}

// The off button of a pair goes where its partner is, so the pair takes one place.
const RectTransform* slot_of(const GameObject& o, const RectTransform* own) {
    const std::string_view partner = pair_slot(o);
    if (partner.empty() || !o.parent()) return own;
    for (const GameObject* sib : o.parent()->children())
        if (sib != &o && answers_to(*sib, partner))
            if (const auto* rt = sib->get_component<RectTransform>()) return rt;
    return own;
}

// A stick, a hold button or a button a game key reaches, or a part of one (its fill).
bool touch_control(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent()) {
        if (g->get_component<VirtualJoystick>() || g->get_component<HoldButton>()) return true;
        if (g->get_component<Button>() && !key_hint(*g).empty()) return true;
    }
    return false;
}

// Widgets of an object in drawing order: its image (a control's background) under the control,
// the text on top.
std::vector<std::pair<WidgetKind, Component*>> widgets_of(const GameObject& o) {
    // Three passes over the components, so drawing order does not depend on the order in which
    // they were added.
    std::vector<std::pair<WidgetKind, Component*>> out;
    for (const auto& c : o.components())
        if (auto* i = dynamic_cast<Image*>(c.get())) out.emplace_back(WidgetKind::Image, i);
    for (const auto& c : o.components()) {
        Component* p = c.get();
        if (dynamic_cast<Button*>(p))
            out.emplace_back(WidgetKind::Button, p);
        else if (dynamic_cast<HoldButton*>(p))
            out.emplace_back(WidgetKind::HoldButton, p);
        else if (dynamic_cast<Slider*>(p))
            out.emplace_back(WidgetKind::Slider, p);
        else if (dynamic_cast<Toggle*>(p))
            out.emplace_back(WidgetKind::Toggle, p);
        else if (dynamic_cast<InputField*>(p))
            out.emplace_back(WidgetKind::InputField, p);
        else if (dynamic_cast<VirtualJoystick*>(p))
            out.emplace_back(WidgetKind::Joystick, p);
    }
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<Text*>(c.get())) out.emplace_back(WidgetKind::Text, t);
    return out;
}

// What the fallback layout places the object as: its control if it has one.
std::pair<WidgetKind, Component*> primary(
    const std::vector<std::pair<WidgetKind, Component*>>& widgets) {
    // The first control in component order wins. The list must not be empty, since front() is the
    // fallback; layout_widgets skips objects without widgets before calling this.
    for (const auto& w : widgets)
        if (interactive(w.first)) return w;
    return widgets.front();
}

}  // namespace

const std::vector<PortraitPlace>& portrait_places() {
    // Bottom corners: the left thumb's stick, run and eat; the right thumb's attack (biggest, in
    // the corner), fire beside it, fly above it, up / down beside fly, drink and pick up above
    // fly. The middle stays clear, where the camera holds the animal. Top: the bars, pause,
    // coins and minimap keep their corners at the portrait scale; the partner's buttons, the
    // checkpoint banner and the texts move down under the minimap.
    static const std::vector<PortraitPlace> table = {
        {"joystick", {0, 0}, {0, 0}, {40, 60}, {260, 260}},
        {"run", {0, 0}, {0, 0}, {40, 350}, {120, 120}},
        {"attack_button", {1, 0}, {1, 0}, {-30, 50}, {170, 170}},
        {"fire_button", {1, 0}, {1, 0}, {-215, 55}, {120, 120}},
        {"fly_button", {1, 0}, {1, 0}, {-40, 240}, {130, 130}},
        {"up_down", {1, 0}, {1, 0}, {-210, 200}, {130, 250}},
        {"drink_on", {1, 0}, {1, 0}, {-36, 390}, {124, 96}},
        {"pick", {1, 0}, {1, 0}, {-36, 500}, {124, 96}},
        {"drop", {1, 0}, {1, 0}, {-36, 500}, {124, 96}},
        {"eat", {0, 0}, {0, 0}, {40, 490}, {124, 96}},
        {"healthbar", {0, 1}, {0, 1}, {24, -76}, {320, 26}},
        {"waterbar", {0, 1}, {0, 1}, {24, -110}, {320, 20}},
        {"coins", {1, 1}, {1, 1}, {-24, -76}, {220, 44}},
        {"minimap", {1, 1}, {1, 1}, {-24, -136}, {200, 200}},
        {"pause", {1, 1}, {1, 1}, {-254, -76}, {84, 84}},
        {"heal", {0, 1}, {0, 1}, {24, -142}, {160, 70}},
        {"follow", {0.5f, 1}, {0.5f, 1}, {-170, -350}, {160, 70}},
        {"clan_follow", {0.5f, 1}, {0.5f, 1}, {0, -350}, {160, 70}},
        {"unfollow", {0.5f, 1}, {0.5f, 1}, {170, -350}, {160, 70}},
        {"bar_text", {0.5f, 1}, {0.5f, 1}, {0, -440}, {260, 44}},
        {"health_ful", {0.5f, 1}, {0.5f, 1}, {0, -500}, {420, 40}},
        {"thought", {0.5f, 1}, {0.5f, 1}, {0, -500}, {660, 40}},
        {"drink_water_text", {0.5f, 1}, {0.5f, 1}, {0, -540}, {420, 40}},
    };
    return table;
}

bool is_portrait(Vec2 screen) { return screen.y > screen.x; }

float panel_width(const GameObject& screen_root) {
    // Reference pixels across that its pinned children take: the widest of the centred ones
    // about the middle, and the left and right corners' together, each with a margin to spare.
    float centred = 0.0f, left = 0.0f, right = 0.0f;
    for (const GameObject* c : screen_root.children()) {
        const auto* rt = c->get_component<RectTransform>();
        if (!rt || rt->anchor_min != rt->anchor_max) continue;
        // A title's box is wider than its words: texts alone do not set the width.
        if (c->get_component<Text>() && !c->get_component<Button>() && !c->get_component<Image>())
            continue;
        const float x0 = rt->position.x - rt->pivot.x * rt->size.x, x1 = x0 + rt->size.x;
        if (rt->anchor_min.x <= 0.0f)
            left = std::max(left, x1);
        else if (rt->anchor_min.x >= 1.0f)
            right = std::max(right, -x0);
        else
            centred = std::max({centred, std::abs(x0), std::abs(x1)});
    }
    return std::max(2.0f * centred, left + right) + 60.0f;
}

float panel_scale(const GameObject& screen_root, Vec2 screen) {
    if (!is_portrait(screen)) return hud_scale(screen);
    // As wide as the window lets the screen be, up to the portrait HUD's own scale, and never
    // smaller than the landscape one that fits a 16:9 screen into the width.
    const float fit = screen.x / std::max(panel_width(screen_root), 720.0f);
    return std::max(std::min(fit, portrait_scale(screen)), hud_scale(screen));
}

float portrait_scale(Vec2 screen) { return std::min(screen.x / 720.0f, screen.y / 1280.0f); }

float hud_scale(Vec2 screen) {
    return std::min(screen.y / RectTransform::kReferenceHeight,
                    screen.x / (RectTransform::kReferenceHeight * 16.0f / 9.0f));
}

std::vector<WidgetBox> layout_widgets(World& world, Vec2 screen, const CameraView* camera) {
    std::vector<WidgetBox> out;
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return out;
    const float s = hud_scale(screen);
    const Scales scales{s, portrait_scale(screen), is_portrait(screen), screen, {}};
    const GameObject* flash = nullptr;
    if (const auto* p = first_facts<PlayerFacts>(world)) flash = p->hit_flash();

    // Boxes of objects laid out so far, so that children can sit on their parent's box.
    std::unordered_map<const GameObject*, Box> object_box;
    int buttons = 0, bars = 0, texts = 0, fields = 0;
    for (GameObject* o : world.objects()) {
        if (!o->active_in_hierarchy() || pair_hidden(world, *o)) continue;
        const auto widgets = widgets_of(*o);
        if (widgets.empty()) continue;
        const RectTransform* rt = slot_of(*o, o->get_component<RectTransform>());
        const bool touch = touch_control(*o);
        const bool world_widget = !rt && under_scene_body(*o);
        const GameObject* parent_with_box = nullptr;
        for (const GameObject* g = o->parent(); g && !parent_with_box; g = g->parent())
            if (object_box.count(g)) parent_with_box = g;

        const auto [lead_kind, lead] = primary(widgets);
        for (const auto& [kind, c] : widgets) {
            if (!c->enabled()) continue;
            WidgetBox w;
            w.kind = kind;
            w.widget = c;
            w.object = ObjRef(o);
            w.scale = scale_of(rt ? rt->game_object() : *o, scales);
            w.touch = touch;
            if (rt) {
                w.box = flip(rect_of(*o, *rt, screen, scales), screen);
                w.placed = true;
            } else if (world_widget) {
                Vec2 at;
                if (!camera || !camera->to_screen(o->transform().position(), screen, at)) continue;
                // Smaller with distance, as a bar hung over the body would look, down to a readable
                // size.
                const float d = glm::length(o->transform().position() - camera->position);
                const float k = std::clamp(15.0f / std::max(d, 0.1f), 0.3f, 1.0f);
                const Vec2 half =
                    (kind == WidgetKind::Image ? Vec2(40.0f, 4.5f) : Vec2(110.0f, 14.0f)) * (s * k);
                w.box = {at - half, at + half};
                w.world = true;
            } else if (o == flash) {
                w.box = {{0.0f, 0.0f}, screen};
            } else if (auto it = object_box.find(o); it != object_box.end()) {
                w.box = it->second;
            } else if (parent_with_box && !interactive(lead_kind)) {
                w.box = object_box[parent_with_box];
            } else if (lead_kind == WidgetKind::Joystick) {
                // Where a thumb rests on a phone: the bottom-left corner.
                const float d = 200.0f * s, gap = 30.0f * s;
                w.box = {{gap, screen.y - gap - d}, {gap + d, screen.y - gap}};
            } else if (lead_kind == WidgetKind::Slider || lead_kind == WidgetKind::Toggle ||
                       lead_kind == WidgetKind::InputField) {
                // Settings-like controls stack in a column in the middle of the screen.
                const float bw = 360.0f * s, bh = 44.0f * s;
                const float y = screen.y * 0.3f + static_cast<float>(fields) * (bh + 12.0f * s);
                ++fields;
                w.box = {{screen.x * 0.5f - bw * 0.5f, y}, {screen.x * 0.5f + bw * 0.5f, y + bh}};
            } else if (interactive(lead_kind)) {
                const float bw = 150.0f * s, bh = 50.0f * s, gap = 10.0f * s;
                const int col = buttons % 3, row = buttons / 3;
                ++buttons;
                const Vec2 max{screen.x - gap - static_cast<float>(col) * (bw + gap),
                               screen.y - gap - static_cast<float>(row) * (bh + gap)};
                w.box = {max - Vec2(bw, bh), max};
            } else if (lead_kind == WidgetKind::Image) {
                const Vec2 min{16.0f * s, (16.0f + 30.0f * static_cast<float>(bars)) * s};
                ++bars;
                w.box = {min, min + Vec2(260.0f, 20.0f) * s};
            } else {
                const auto* t = static_cast<const Text*>(lead);
                const float h = (t->size > 0.0f ? t->size : 24.0f) * s + 6.0f * s;
                const float y = 16.0f * s + static_cast<float>(texts) * 36.0f * s;
                ++texts;
                w.box = {{screen.x * 0.5f - 320.0f * s, y}, {screen.x * 0.5f + 320.0f * s, y + h}};
            }
            if (!object_box.count(o)) object_box[o] = w.box;
            out.push_back(w);
        }
    }
    // Bars over scene bodies belong to the 3D view: under every panel and control.
    std::stable_partition(out.begin(), out.end(), [](const WidgetBox& w) { return w.world; });
    return out;
}

FittedLabel fit_label(std::string_view text, Vec2 room, float size, const MeasureText& measure) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    FittedLabel out;
    const float smallest = 6.0f;
    for (out.size = size;; out.size = std::max(smallest, out.size * 0.92f)) {
        out.lines.clear();
        float widest = 0.0f;
        for (std::string_view w : words) {
            if (!out.lines.empty()) {
                const std::string joined = out.lines.back() + " " + std::string(w);
                if (measure(joined, out.size).x <= room.x) {
                    out.lines.back() = joined;
                    widest = std::max(widest, measure(joined, out.size).x);
                    continue;
                }
            }
            out.lines.emplace_back(w);
            widest = std::max(widest, measure(w, out.size).x);
        }
        const float line_h = measure("Ag", out.size).y;
        const float tall = line_h * static_cast<float>(out.lines.size());
        if ((widest <= room.x && tall <= room.y) || out.size <= smallest) return out;
    }
}

// Searches from the top of the drawing order down. Images and texts are skipped, so a label drawn
// over a button does not swallow its click. The result points into `boxes` and dies when that
// vector is changed or destroyed.
const WidgetBox* widget_at(const std::vector<WidgetBox>& boxes, Vec2 point) {
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (interactive(it->kind) && it->box.contains(point)) return &*it;
    return nullptr;
}

}  // namespace sk::client
