#include "client/MenuFocus.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace sk::client {

namespace {

Vec2 centre(const Box& b) { return (b.min + b.max) * 0.5f; }

Vec2 unit(NavDir d) {
    switch (d) {
        case NavDir::Up:
            return {0.0f, -1.0f};
        case NavDir::Down:
            return {0.0f, 1.0f};
        case NavDir::Left:
            return {-1.0f, 0.0f};
        case NavDir::Right:
            return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

// Whether two boxes share a lane across `d`: their extents overlap on the other axis.
bool same_lane(const Box& a, const Box& b, NavDir d) {
    const bool vertical = d == NavDir::Up || d == NavDir::Down;
    return vertical ? a.min.x < b.max.x && b.min.x < a.max.x
                    : a.min.y < b.max.y && b.min.y < a.max.y;
}

// The gap between two boxes across `d` (0 when their sides overlap).
float side_gap(const Box& a, const Box& b, NavDir d) {
    const bool vertical = d == NavDir::Up || d == NavDir::Down;
    const float a0 = vertical ? a.min.x : a.min.y, a1 = vertical ? a.max.x : a.max.y;
    const float b0 = vertical ? b.min.x : b.min.y, b1 = vertical ? b.max.x : b.max.y;
    return std::max({0.0f, b0 - a1, a0 - b1});
}

}  // namespace

std::optional<std::size_t> pick_spatial(const std::vector<Box>& boxes, std::size_t from,
                                        NavDir dir) {
    if (from >= boxes.size()) return std::nullopt;
    const Vec2 u = unit(dir), c = centre(boxes[from]);
    // Less than a pixel ahead is beside, not ahead: a row's buttons share a centre line.
    constexpr float kAhead = 1.0f;
    std::optional<std::size_t> best;
    float best_score = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i == from) continue;
        const Vec2 d = centre(boxes[i]) - c;
        const float along = d.x * u.x + d.y * u.y;
        // Ahead: the centre past the focused one, and the whole box past the focused centre (a
        // wide field above a row is not left of the row's second button).
        const Box& b = boxes[i];
        const float near = std::min((b.min.x - c.x) * u.x + (b.min.y - c.y) * u.y,
                                    (b.max.x - c.x) * u.x + (b.max.y - c.y) * u.y);
        if (along < kAhead || near < 0.0f) continue;
        // Across counts by the gap between the boxes' sides (none when they overlap, as a
        // button half under a wide field does), and a little by their centres to break ties.
        const float across = std::abs(d.x * u.y - d.y * u.x);
        const float score = along + 2.0f * side_gap(boxes[from], boxes[i], dir) + 0.25f * across;
        if (score < best_score) {
            best_score = score;
            best = i;
        }
    }
    if (best) return best;
    // Round to the far end of the same lane.
    float farthest = 0.0f;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i == from || !same_lane(boxes[from], boxes[i], dir)) continue;
        const Vec2 d = centre(boxes[i]) - c;
        const float back = -(d.x * u.x + d.y * u.y);
        if (back >= kAhead && back > farthest) {
            farthest = back;
            best = i;
        }
    }
    return best;
}

std::optional<std::size_t> pick_in_order(const std::vector<Box>& boxes, std::size_t from,
                                         bool forward) {
    if (from >= boxes.size() || boxes.size() < 2) return std::nullopt;
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return centre(boxes[a]).y < centre(boxes[b]).y;
    });
    // Rows: a box whose centre lies within the row's first box is in that row.
    std::vector<std::pair<int, std::size_t>> keyed;
    int row = 0;
    std::size_t row_start = order.front();
    for (std::size_t i : order) {
        if (centre(boxes[i]).y > boxes[row_start].max.y) {
            ++row;
            row_start = i;
        }
        keyed.emplace_back(row, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return centre(boxes[a.second]).x < centre(boxes[b.second]).x;
    });
    const auto at =
        std::find_if(keyed.begin(), keyed.end(), [&](const auto& k) { return k.second == from; });
    const auto n = static_cast<std::ptrdiff_t>(keyed.size());
    const std::ptrdiff_t pos = at - keyed.begin();
    const std::ptrdiff_t next = ((pos + (forward ? 1 : -1)) % n + n) % n;
    return keyed[static_cast<std::size_t>(next)].second;
}

std::optional<NavDir> pad_direction(int sdl_button) {
    switch (sdl_button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return NavDir::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return NavDir::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return NavDir::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return NavDir::Right;
        default:
            return std::nullopt;
    }
}

std::optional<NavDir> stick_direction(float x, float y) {
    constexpr float kDeadZone = 0.5f;
    if (std::max(std::abs(x), std::abs(y)) < kDeadZone) return std::nullopt;
    if (std::abs(x) > std::abs(y)) return x > 0.0f ? NavDir::Right : NavDir::Left;
    return y > 0.0f ? NavDir::Down : NavDir::Up;
}

std::optional<NavDir> NavRepeat::update(std::optional<NavDir> held, float dt) {
    if (!held) {
        held_.reset();
        return std::nullopt;
    }
    if (held != held_) {
        held_ = held;
        until_ = kDelay;
        return held;
    }
    until_ -= dt;
    if (until_ > 0.0f) return std::nullopt;
    until_ += kRate;
    return held;
}

void MenuFocus::set_controls(std::vector<Control> controls) {
    controls_ = std::move(controls);
    if (index()) return;
    focused_ = nullptr;
    shown_ = false;
    for (const Control& c : controls_)
        if (c.primary) {
            focused_ = c.id;
            return;
        }
    if (!controls_.empty()) {
        std::vector<Box> boxes;
        for (const Control& c : controls_) boxes.push_back(c.box);
        // The first in reading order: the one before the last's next.
        const auto first = pick_in_order(boxes, boxes.size() - 1, true);
        focused_ = controls_[first.value_or(0)].id;
    }
}

std::optional<std::size_t> MenuFocus::index() const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].id == focused_ && focused_) return i;
    return std::nullopt;
}

void MenuFocus::move_to(std::optional<std::size_t> to) {
    if (to) focused_ = controls_[*to].id;
}

template <class Pick>
bool MenuFocus::step(Pick pick) {
    const auto i = index();
    if (!i) return false;
    if (!shown_) {
        shown_ = true;
        return false;
    }
    std::vector<Box> boxes;
    for (const Control& c : controls_) boxes.push_back(c.box);
    const auto to = pick(boxes, *i);
    move_to(to);
    return to.has_value();
}

bool MenuFocus::navigate(NavDir dir) {
    return step(
        [dir](const std::vector<Box>& b, std::size_t i) { return pick_spatial(b, i, dir); });
}

bool MenuFocus::tab(bool forward) {
    return step([forward](const std::vector<Box>& b, std::size_t i) {
        return pick_in_order(b, i, forward);
    });
}

void MenuFocus::focus(const void* id) {
    for (const Control& c : controls_)
        if (c.id == id) focused_ = id;
}

}  // namespace sk::client
