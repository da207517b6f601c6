#if SKYKIN_HAS_CLIENT
#include "app/autopilot/KeyboardHand.h"

#include <cmath>

#include "app/autopilot/Controls.h"
#include "client/Controls.h"
#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/ui/Button.h"

namespace sk::autopilot {

namespace {

// The window's movement keys, in the order of keys_to_stick's arguments.
constexpr std::string_view kMoveKeys[4] = {"Up", "Down", "Left", "Right"};

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

KeyboardHand::KeyboardHand(World& world, PushKey push)
    : world_(world), push_(std::move(push)), screen_hand_(world) {}

void KeyboardHand::key(std::string_view name, bool down) {
    push_(name, down);
    if (down) {
        ++presses_;
        down_.emplace(name);
        fresh_.emplace(name);
    } else if (auto it = down_.find(name); it != down_.end()) {
        down_.erase(it);
    }
}

void KeyboardHand::tap(std::string_view name) {
    if (down_.count(name)) key(name, false);
    key(name, true);
    key(name, false);
}

void KeyboardHand::on_screen(std::string_view what) {
    auto it = screen_.find(what);
    if (it == screen_.end()) it = screen_.emplace(std::string(what), 0).first;
    ++it->second;
    if (world_.scene_index() == 1) ++screen_in_game_;
}

bool KeyboardHand::click(std::string_view call, std::optional<int> arg) {
    Button* b = find_button(world_, call, arg);
    if (b == nullptr) return false;
    // The key must click this very button: of a pair, or of several panels' buttons on one key,
    // the one it reaches is the first showing.
    for (const client::KeyClick& c : client::key_clicks())
        if (client::find_button(world_, c.names) == b) {
            tap(c.key);
            return true;
        }
    std::string what(call);
    if (arg) what += "(" + std::to_string(*arg) + ")";
    on_screen(what);
    return b->click();
}

void KeyboardHand::hold(HoldButton* button, bool held) {
    if (button == nullptr) return;
    std::string_view k;
    for (const client::KeyHold& h : client::key_holds()) {
        for (std::string_view n : h.names)
            if (client::answers_to(button->game_object(), n)) k = h.key;
        if (!k.empty()) break;
    }
    if (k.empty()) {
        if (button->held() != held) on_screen(button->game_object().id());
        screen_hand_.hold(button, held);
        return;
    }
    const bool down = down_.count(k) > 0;
    if (!held) {
        if (down) key(k, false);
        return;
    }
    // Held already, or pressed this frame and not yet seen: nothing to do. A key that is down
    // while its button is not (the button was hidden meanwhile) is pressed again, as a player
    // would once the button is back.
    if (down && (button->held() || fresh_.count(k))) return;
    if (down) key(k, false);
    key(k, true);
}

void KeyboardHand::stick(VirtualJoystick* stick, Vec2 value) {
    if (stick == nullptr) return;
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return release(stick);
    wanted_ = value;
    dead_zone_ = stick->dead_zone;
}

// Whatever stick it was (one the last scene took away, too), the movement keys come up.
void KeyboardHand::release(VirtualJoystick* /*stick*/) { wanted_.reset(); }

void KeyboardHand::close_ad() { tap("Escape"); }

void KeyboardHand::frame_done() {
    bool want_keys[4] = {false, false, false, false};
    if (!wanted_) {
        owed_ = Vec2(0.0f);
    } else {
        const Vec2 goal = VirtualJoystick::apply_dead_zone(*wanted_, dead_zone_) + owed_;
        // No key, or one of the 8 directions: the one nearest to the goal.
        Vec2 best{0.0f};
        float best_d = length(goal);
        for (int up = 0; up < 2; ++up)
            for (int down = 0; down < 2; ++down)
                for (int left = 0; left < 2; ++left)
                    for (int right = 0; right < 2; ++right) {
                        if ((up && down) || (left && right) || !(up || down || left || right))
                            continue;
                        const Vec2 c = client::keys_to_stick(up, down, left, right);
                        const float d = length(goal - c);
                        if (d < best_d) {
                            best_d = d;
                            best = c;
                            want_keys[0] = up;
                            want_keys[1] = down;
                            want_keys[2] = left;
                            want_keys[3] = right;
                        }
                    }
        owed_ = goal - best;
        // A direction between two keys never adds up to a full push: what it owes stays bounded.
        if (const float l = length(owed_); l > 1.0f) owed_ /= l;
    }
    for (int i = 0; i < 4; ++i) {
        const bool down = down_.count(kMoveKeys[i]) > 0;
        if (want_keys[i] != down) key(kMoveKeys[i], want_keys[i]);
    }
    fresh_.clear();
}

std::string KeyboardHand::summary() const {
    std::string s = "autopilot keys: " + std::to_string(presses_) +
                    " key presses; clicked on screen (no key): ";
    if (screen_.empty()) s += "nothing";
    bool first = true;
    for (const auto& [what, n] : screen_) {
        s += (first ? "" : ", ") + what + " x" + std::to_string(n);
        first = false;
    }
    s += "; of those in the game scene: " + std::to_string(screen_in_game_);
    return s;
}

}  // namespace sk::autopilot
#endif
