/*
 * Turns each icon into a square coverage mask and decides which HUD control shows which icon.
 * Small distance functions for circles, capsules, boxes, polygons and curves are combined into one
 * picture per icon: the smaller of two distances joins shapes, and cut hollows one out. paint_icon
 * samples the picture once per pixel through field, which picks the drawing function, and turns
 * the distance into a coverage byte. Two constant tables tie icons to names and controls, and the
 * lookups scan them in order. Nothing here changes after it is built, so the calls need no order.
 */
#include "client/HudIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "client/Controls.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace sk::client {

namespace {

// Signed distances in icon units (the square is 1 wide, y down): negative inside.
using Field = std::function<float(Vec2)>;

float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// Distance to a capsule: p is projected onto the line from a to b, h clamps the projection to the
// two ends, and r is the half-width. The 1e-9 floor keeps a zero-length segment from dividing by
// zero; it then acts as a circle round a.
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// `half` is the full half-size with the rounding included: r is taken off the box first and given
// back at the end, so a larger r rounds the corners without growing the box. At the centre of a
// box with half {0.11, 0.2} and r 0.04, q is {-0.07, -0.16} and the result is -0.07 - 0.04 =
// -0.11, the way to the nearest side.
float round_box(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Any simple polygon, concave too: the nearest edge gives the distance, the crossings the sign.
float polygon(Vec2 p, const std::vector<Vec2>& v) {
    // Needs at least one point, and no two neighbouring points alike, since an edge's squared
    // length is a divisor below. Distances stay squared until the return, so there is one square
    // root per call.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last point, so the closing edge is included and callers don't
    // repeat the first point.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // An edge flips the sign when all three tests agree, which covers edges running up and
        // edges running down, so the winding of the points doesn't matter. One end is tested with
        // >= and the other with <, so a ray through a shared corner isn't counted twice.
        const bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
    }
    return s * std::sqrt(d);
}

// A stroke along a quadratic curve from `a` through the pull of `c` to `b`, its half-width
// `radius(t)` along the way: tapered claws, flame tongues, feathers.
float stroke(Vec2 p, Vec2 a, Vec2 c, Vec2 b, const std::function<float(float)>& radius) {
    // The curve is walked as 24 straight capsules, so each stroke costs 24 segment distances per
    // sampled point.
    constexpr int kSteps = 24;
    float d = 1e9f;
    Vec2 prev = a;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps, u = 1.0f - t;
        const Vec2 q = a * (u * u) + c * (2.0f * u * t) + b * (t * t);
        // Each piece has one constant width, taken at its middle: the first uses t = 0.5 / 24,
        // about 0.021, so radius is never asked for exactly 0 or 1.
        const float tm = (static_cast<float>(i) - 0.5f) / kSteps;
        d = std::min(d, segment(p, prev, q, radius(tm)));
        prev = q;
    }
    return d;
}

// Blends two shapes into one with a fillet of width `k`.
float smooth_union(float a, float b, float k) {
    // Once the distances differ by k or more, h reaches 0 or 1 and the result is simply the
    // smaller one. Where they are equal the result drops by k / 4: two shapes both 0.01 away with
    // k = 0.04 give 0, so the crease between them fills in. k must be above zero.
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}
float cut(float shape, float hole) { return std::max(shape, -hole); }

float taper(float t, float from, float to) { return from + (to - from) * t; }
// Half-width that equals `ends` at t = 0 and 1 and `middle` at t = 0.5, for strokes pointed at
// both ends.
float swell(float t, float ends, float middle) {
    return ends + (middle - ends) * std::sin(t * 3.14159265f);
}

float attack(Vec2 p) {
    // Three claw marks raked down from the upper right, the middle one longest.
    float d = 1e9f;
    // `across` is `along` turned by a right angle, so it must be initialised after it. It spaces
    // the marks 0.16 apart and bows each one.
    const Vec2 along = glm::normalize(Vec2(-0.44f, 0.68f)), across{-along.y, along.x};
    for (int k = -1; k <= 1; ++k) {
        const Vec2 o = across * (0.16f * static_cast<float>(k));
        const float len = k == 0 ? 1.0f : 0.8f;
        const Vec2 mid{0.52f, 0.5f};
        const Vec2 a = mid + o - along * (0.4f * len), b = mid + o + along * (0.4f * len);
        // The curve only goes halfway to its pull point, so a pull of 0.06 bows the mark by 0.03.
        const Vec2 c = (a + b) * 0.5f + across * 0.06f;
        d = std::min(d, stroke(p, a, c, b, [](float t) { return swell(t, 0.008f, 0.062f); }));
    }
    return d;
}

float flame(Vec2 p) {
    const float body = circle(p, {0.5f, 0.66f}, 0.21f);
    const float tip = stroke(p, {0.5f, 0.62f}, {0.62f, 0.36f}, {0.53f, 0.12f},
                             [](float t) { return taper(t, 0.2f, 0.005f); });
    const float left = stroke(p, {0.36f, 0.64f}, {0.26f, 0.5f}, {0.28f, 0.34f},
                              [](float t) { return taper(t, 0.09f, 0.004f); });
    const float right = stroke(p, {0.64f, 0.62f}, {0.76f, 0.5f}, {0.74f, 0.36f},
                               [](float t) { return taper(t, 0.08f, 0.004f); });
    // The side tongues are joined to each other with a plain minimum and only blended where they
    // meet the body.
    const float outer = smooth_union(smooth_union(body, tip, 0.05f), std::min(left, right), 0.05f);
    // The inner tongue, cut out so the flame reads at a glance even when small.
    const float inner = smooth_union(circle(p, {0.5f, 0.72f}, 0.085f),
                                     stroke(p, {0.5f, 0.7f}, {0.44f, 0.58f}, {0.48f, 0.46f},
                                            [](float t) { return taper(t, 0.08f, 0.004f); }),
                                     0.03f);
    return cut(outer, inner);
}

float wing(Vec2 p) {
    // Feathers fanned from the shoulder, longest at the leading edge, with gaps between their tips.
    const Vec2 shoulder{0.26f, 0.7f};
    // Each feather's tip and its base width; the stroke runs from 1.5 times that width at the
    // shoulder to half of it at the tip, so 0.066 gives 0.099 down to 0.033.
    const std::array<std::pair<Vec2, float>, 4> tips = {{{{0.83f, 0.18f}, 0.066f},
                                                         {{0.82f, 0.37f}, 0.058f},
                                                         {{0.74f, 0.54f}, 0.054f},
                                                         {{0.58f, 0.68f}, 0.05f}}};
    float d = circle(p, shoulder, 0.1f);
    for (std::size_t i = 0; i < tips.size(); ++i) {
        const Vec2 tip = tips[i].first;
        // y points down, so the negative offset bows the feathers upward, the leading one 1.6
        // times as far.
        const Vec2 c = (shoulder + tip) * 0.5f + Vec2(-0.04f, -0.06f) * (i == 0 ? 1.6f : 1.0f);
        const float r0 = tips[i].second;
        d = std::min(d, stroke(p, shoulder, c, tip,
                               [r0](float t) { return taper(t, r0 * 1.5f, r0 * 0.5f); }));
    }
    return d;
}

float arrow(Vec2 p, bool up) {
    // Mirroring the sample point instead of the shape makes the down arrow an exact flip of the up
    // arrow.
    if (!up) p.y = 1.0f - p.y;
    // Subtracting a constant from a distance grows the shape by that much and rounds its corners;
    // the other polygon heads here use the same trick.
    const float head = polygon(p, {{0.5f, 0.17f}, {0.8f, 0.5f}, {0.2f, 0.5f}}) - 0.035f;
    const float stem = round_box(p, {0.5f, 0.64f}, {0.11f, 0.2f}, 0.04f);
    return std::min(head, stem);
}

float run(Vec2 p) {
    // Two chevrons rushing right, speed lines trailing them.
    float d = 1e9f;
    for (const float x : {0.44f, 0.64f}) {
        d = std::min(d, segment(p, {x, 0.26f}, {x + 0.18f, 0.5f}, 0.06f));
        d = std::min(d, segment(p, {x + 0.18f, 0.5f}, {x, 0.74f}, 0.06f));
    }
    d = std::min(d, segment(p, {0.2f, 0.36f}, {0.32f, 0.36f}, 0.04f));
    d = std::min(d, segment(p, {0.14f, 0.5f}, {0.34f, 0.5f}, 0.04f));
    d = std::min(d, segment(p, {0.2f, 0.64f}, {0.32f, 0.64f}, 0.04f));
    return d;
}

float apple(Vec2 p) {
    // The two circles overlap, and the dips where they meet form the apple's top and bottom dents,
    // softened by the fillet.
    float body =
        smooth_union(circle(p, {0.39f, 0.6f}, 0.22f), circle(p, {0.61f, 0.6f}, 0.22f), 0.04f);
    body = cut(body, circle(p, {0.5f, 0.33f}, 0.06f));
    body = cut(body, circle(p, {0.5f, 0.87f}, 0.035f));
    const float stem = segment(p, {0.5f, 0.38f}, {0.53f, 0.2f}, 0.028f);
    const float leaf = stroke(p, {0.55f, 0.27f}, {0.64f, 0.14f}, {0.8f, 0.16f},
                              [](float t) { return swell(t, 0.004f, 0.055f); });
    return std::min({body, stem, leaf});
}

float drop(Vec2 p) {
    const float body = smooth_union(circle(p, {0.5f, 0.63f}, 0.22f),
                                    stroke(p, {0.5f, 0.6f}, {0.5f, 0.35f}, {0.5f, 0.13f},
                                           [](float t) { return taper(t, 0.21f, 0.01f); }),
                                    0.04f);
    // The glint on its side.
    const float glint = stroke(p, {0.38f, 0.56f}, {0.36f, 0.66f}, {0.42f, 0.74f},
                               [](float t) { return swell(t, 0.012f, 0.03f); });
    return cut(body, glint);
}

float paw(Vec2 p) {
    float pad =
        smooth_union(circle(p, {0.5f, 0.64f}, 0.15f), circle(p, {0.39f, 0.72f}, 0.11f), 0.05f);
    pad = smooth_union(pad, circle(p, {0.61f, 0.72f}, 0.11f), 0.05f);
    // The toes are joined with plain minimums, so the gaps between them and the pad stay open.
    const float toes =
        std::min({circle(p, {0.25f, 0.46f}, 0.075f), circle(p, {0.4f, 0.3f}, 0.08f),
                  circle(p, {0.6f, 0.3f}, 0.08f), circle(p, {0.75f, 0.46f}, 0.075f)});
    return std::min(pad, toes);
}

float put_down(Vec2 p) {
    const float stem = segment(p, {0.5f, 0.16f}, {0.5f, 0.52f}, 0.065f);
    const float head = polygon(p, {{0.26f, 0.46f}, {0.74f, 0.46f}, {0.5f, 0.72f}}) - 0.02f;
    const float ground = segment(p, {0.22f, 0.84f}, {0.78f, 0.84f}, 0.045f);
    return std::min({stem, head, ground});
}

float heart_plus(Vec2 p) {
    // A plain minimum keeps the notch between the lobes sharp; only the join to the lower point is
    // blended.
    float heart = std::min(circle(p, {0.355f, 0.39f}, 0.2f), circle(p, {0.645f, 0.39f}, 0.2f));
    heart =
        smooth_union(heart, polygon(p, {{0.175f, 0.46f}, {0.825f, 0.46f}, {0.5f, 0.85f}}), 0.04f);
    const float plus = std::min(round_box(p, {0.5f, 0.51f}, {0.15f, 0.045f}, 0.02f),
                                round_box(p, {0.5f, 0.51f}, {0.045f, 0.15f}, 0.02f));
    return cut(heart, plus);
}

float bars(Vec2 p) {
    return std::min(round_box(p, {0.36f, 0.5f}, {0.085f, 0.29f}, 0.04f),
                    round_box(p, {0.64f, 0.5f}, {0.085f, 0.29f}, 0.04f));
}

float play(Vec2 p) { return polygon(p, {{0.3f, 0.2f}, {0.82f, 0.5f}, {0.3f, 0.8f}}) - 0.04f; }

float home(Vec2 p) {
    const float roof = polygon(p, {{0.5f, 0.17f}, {0.85f, 0.5f}, {0.15f, 0.5f}}) - 0.02f;
    const float walls = round_box(p, {0.5f, 0.64f}, {0.25f, 0.2f}, 0.03f);
    // The door reaches down to 0.87 while the walls end at 0.84, so the cut opens the bottom edge
    // instead of leaving a sill.
    const float door = round_box(p, {0.5f, 0.74f}, {0.075f, 0.13f}, 0.02f);
    return cut(std::min(roof, walls), door);
}

float restart(Vec2 p) {
    // Three quarters of a ring, open at the upper right, with an arrow head closing it.
    const Vec2 c{0.5f, 0.52f};
    // The absolute value turns the disc into a band 0.065 to each side of radius 0.27.
    const float ring = std::abs(circle(p, c, 0.27f)) - 0.065f;
    const Vec2 d = p - c;
    const float a = std::atan2(d.y, d.x);  // y down: -pi/2 is up
    // A step, not a true distance: the band is forced to at least 0.05 outside within these
    // angles. From 10 pixels up that is half a pixel or more, so the gap comes out fully clear.
    const float gap = (a > -1.45f && a < -0.2f) ? 1.0f : -1.0f;
    const float arc = std::max(ring, gap * 0.05f);
    const float head = polygon(p, {{0.5f, 0.14f}, {0.72f, 0.25f}, {0.5f, 0.37f}});
    return std::min(arc, head);
}

float gear(Vec2 p) {
    const Vec2 c{0.5f, 0.5f}, d = p - c;
    float g = circle(p, c, 0.25f);
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        const Vec2 dir{std::cos(a), std::sin(a)};
        // Expresses the point along and across the tooth's direction, so one upright box serves
        // all eight teeth, 45 degrees apart. The box runs from 0.19 to 0.35 out and so overlaps
        // the disc of radius 0.25.
        const Vec2 q{glm::dot(d, dir), glm::dot(d, Vec2(-dir.y, dir.x))};
        g = std::min(g, round_box(q, {0.27f, 0.0f}, {0.08f, 0.065f}, 0.02f));
    }
    return cut(g, circle(p, c, 0.11f));
}

float film(Vec2 p) {
    // A camera: a body with a lens cut in it and the viewfinder's wedge beside it.
    const float body = round_box(p, {0.38f, 0.52f}, {0.24f, 0.19f}, 0.06f);
    const float wedge = polygon(p, {{0.6f, 0.52f}, {0.85f, 0.36f}, {0.85f, 0.68f}});
    const float lens = circle(p, {0.38f, 0.52f}, 0.05f);
    // The lens is joined after the body is cut, which leaves a clear ring between radius 0.05 and
    // 0.11; cutting last would erase it.
    return std::min({cut(body, circle(p, {0.38f, 0.52f}, 0.11f)), lens, wedge});
}

// The icon crossed out: a gap cut along the slash so it reads over the picture.
float crossed(Vec2 p, float picture) {
    const Vec2 a{0.2f, 0.2f}, b{0.8f, 0.8f};
    // The gap is wider than the slash by 0.043 on each side, and the slash is added after the cut
    // so that the gap doesn't remove it.
    return std::min(cut(picture, segment(p, a, b, 0.085f)), segment(p, a, b, 0.042f));
}

// A new icon needs a case here and a row in one of the tables below. A result of 1 lies a whole
// icon width outside, so None and any value without a case paint a clear mask.
float field(HudIcon icon, Vec2 p) {
    switch (icon) {
        case HudIcon::None:
            return 1.0f;
        case HudIcon::Attack:
            return attack(p);
        case HudIcon::Fire:
            return flame(p);
        case HudIcon::Fly:
            return wing(p);
        case HudIcon::Up:
            return arrow(p, true);
        case HudIcon::Down:
            return arrow(p, false);
        case HudIcon::Run:
            return run(p);
        case HudIcon::Eat:
            return apple(p);
        case HudIcon::StopEating:
            return crossed(p, apple(p));
        case HudIcon::Drink:
            return drop(p);
        case HudIcon::StopDrinking:
            return crossed(p, drop(p));
        case HudIcon::PickUp:
            return paw(p);
        case HudIcon::Drop:
            return put_down(p);
        case HudIcon::Heal:
            return heart_plus(p);
        case HudIcon::Pause:
            return bars(p);
        case HudIcon::Play:
            return play(p);
        case HudIcon::Home:
            return home(p);
        case HudIcon::Restart:
            return restart(p);
        case HudIcon::Gear:
            return gear(p);
        case HudIcon::Film:
            return film(p);
    }
    return 1.0f;
}

struct Named {
    HudIcon icon;
    std::string_view name;     // the icon's own, for tests and messages
    std::string_view control;  // the HUD control that shows it
};
// Row order is the order all_hud_icons returns, and the first matching row wins in the lookups.
// The count must equal the rows: a larger one would leave entries with HudIcon::None and empty
// names.
constexpr std::array<Named, 14> kIcons = {{
    {HudIcon::Attack, "attack", "attack_button"},
    {HudIcon::Fire, "fire", "fire_button"},
    {HudIcon::Fly, "fly", "fly_button"},
    {HudIcon::Up, "up", "up"},
    {HudIcon::Down, "down", "down"},
    {HudIcon::Run, "run", "run"},
    {HudIcon::Eat, "eat", "eat"},
    {HudIcon::StopEating, "stop_eating", "eat_off"},
    {HudIcon::Drink, "drink", "drink_on"},
    {HudIcon::StopDrinking, "stop_drinking", "drink_off"},
    {HudIcon::PickUp, "pick_up", "pick"},
    {HudIcon::Drop, "drop", "drop"},
    {HudIcon::Heal, "heal", "heal"},
    {HudIcon::Pause, "pause", "pause"},
}};
// Not any HUD control's: the panels' buttons get them by their words.
constexpr std::array<Named, 5> kPanelIcons = {{
    {HudIcon::Play, "play", ""},
    {HudIcon::Home, "home", ""},
    {HudIcon::Restart, "restart", ""},
    {HudIcon::Gear, "gear", ""},
    {HudIcon::Film, "film", ""},
}};

}  // namespace

// Holds the HUD controls' icons only; a caller that needs a mask for each icon has to walk
// all_panel_icons as well. The list is built on the first call, and the reference stays good
// afterwards.
const std::vector<HudIcon>& all_hud_icons() {
    static const std::vector<HudIcon> all = [] {
        std::vector<HudIcon> v;
        for (const Named& n : kIcons) v.push_back(n.icon);
        return v;
    }();
    return all;
}

const std::vector<HudIcon>& all_panel_icons() {
    static const std::vector<HudIcon> all = [] {
        std::vector<HudIcon> v;
        for (const Named& n : kPanelIcons) v.push_back(n.icon);
        return v;
    }();
    return all;
}

// The views point at string literals, so they can be kept. None is in neither table and falls
// through to "none".
std::string_view icon_name(HudIcon icon) {
    for (const Named& n : kIcons)
        if (n.icon == icon) return n.name;
    for (const Named& n : kPanelIcons)
        if (n.icon == icon) return n.name;
    return "none";
}

// Exact match on the control's name. The panel table isn't searched, so "play" gives None here, as
// an empty name does.
HudIcon icon_for(std::string_view name) {
    for (const Named& n : kIcons)
        if (n.control == name) return n.icon;
    return HudIcon::None;
}

HudIcon icon_for(const GameObject& obj) {
    // Only the game HUD's controls: a panel's button may share a name ("pause_home" does not,
    // but a future "drop" on a shop panel would).
    bool in_hud = false;
    // Starts at the parent and accepts a HUD ancestor at any depth, so the HUD object itself gets
    // no icon.
    for (const GameObject* g = obj.parent(); g && !in_hud; g = g->parent())
        in_hud = answers_to(*g, "hud");
    if (!in_hud) return HudIcon::None;
    for (const Named& n : kIcons)
        if (answers_to(obj, n.control)) return n.icon;
    return HudIcon::None;
}

std::vector<std::uint8_t> paint_icon(HudIcon icon, int size) {
    // Clamping before the cast keeps a negative size from becoming a huge unsigned one; zero or
    // less returns an empty mask.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(size, 0)) *
                                  static_cast<std::size_t>(std::max(size, 0)));
    if (size <= 0) return out;
    const float px = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre: at size 4, px is 0.25 and the first column sits at
            // 0.125.
            const Vec2 p{(static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px};
            // A pixel wide ramp across the edge: smooth at every size.
            const float cover = std::clamp(0.5f - field(icon, p) / px, 0.0f, 1.0f);
            // Rows run from the top because y points down in icon units too. A distance of 0 gives
            // cover 0.5 and the byte 128; half a pixel inside gives 255 and half a pixel outside
            // gives 0.
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::lround(cover * 255.0f));
        }
    return out;
}

}  // namespace sk::client
