#include "client/Controls.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
#include "platform/present/Facts.h"
#include "platform/present/PlayerFacts.h"
#include "platform/ui/Button.h"

namespace sk::client {

const std::vector<KeyClick>& key_clicks() {
    // Where a key names two buttons, the game shows one at a time (eat / stop eating, drink /
    // stop drinking, pick / drop): the key clicks whichever is showing.
    static const std::vector<KeyClick> table = {
        {"J", {"attack_button", "attack"}},
        {"K", {"fire_button", "fire"}},
        {"E", {"eat", "eat_off"}},
        {"R", {"drink_on", "drink_off", "drink"}},
        {"Q", {"pick", "drop"}},
        {"F", {"fly_button", "fly"}},
        {"G", {"follow", "unfollow", "clan_follow", "stay"}},
        {"Escape", {"pause", "pause_button", "Pause", "back", "resume"}},
        // Return goes on: the objective panel's play, the level-clear panel's next, and the
        // failure panel's reload (try the level again).
        {"Return",
         {"play", "play_button", "continue", "next", "ok", "objective_play", "failure_reload"}},
    };
    return table;
}

const std::vector<KeyHold>& key_holds() {
    static const std::vector<KeyHold> table = {
        {"Left Shift", {"run_button", "run"}},
        {"Right Shift", {"run_button", "run"}},
        {"Space", {"up_button", "up", "climb"}},
        {"Left Ctrl", {"down_button", "down", "descend"}},
        {"Right Ctrl", {"down_button", "down", "descend"}},
    };
    return table;
}

bool answers_to(const GameObject& obj, std::string_view name) {
    const std::string& id = obj.id();
    if (id == name || obj.name() == name) return true;
    const auto slash = id.rfind('/');
    return slash != std::string::npos && std::string_view(id).substr(slash + 1) == name;
}

const std::vector<ButtonPair>& button_pairs() {
    static const std::vector<ButtonPair> table = {{"eat", "eat_off"}, {"drink_on", "drink_off"}};
    return table;
}

bool pair_hidden(World& world, const GameObject& obj) {
    const auto& pairs = button_pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const bool on = answers_to(obj, pairs[i].on), off = !on && answers_to(obj, pairs[i].off);
        if (!on && !off) continue;
        const auto* p = first_facts<PlayerFacts>(world);
        if (!p) return false;
        const bool active = i == 0 ? p->shown_eating() : p->shown_drinking();
        return on ? active : !active;
    }
    return false;
}

std::string_view pair_slot(const GameObject& obj) {
    for (const ButtonPair& p : button_pairs())
        if (answers_to(obj, p.off)) return p.on;
    return {};
}

std::string_view key_hint(const GameObject& obj) {
    for (const KeyHold& h : key_holds())
        for (std::string_view n : h.names)
            if (answers_to(obj, n)) {
                if (h.key.find("Shift") != std::string_view::npos) return "Shift";
                if (h.key.find("Ctrl") != std::string_view::npos) return "Ctrl";
                return h.key;
            }
    for (const KeyClick& c : key_clicks()) {
        if (c.key == "Escape" || c.key == "Return") continue;
        for (std::string_view n : c.names)
            if (answers_to(obj, n)) return c.key;
    }
    return {};
}

namespace {
template <class B>
B* find_control(World& world, const std::vector<std::string_view>& names) {
    const auto all = world.components_of_type<B>();
    for (std::string_view n : names)
        for (B* b : all) {
            GameObject& o = b->game_object();
            if (o.active_in_hierarchy() && b->enabled() && b->interactable && answers_to(o, n) &&
                !pair_hidden(world, o))
                return b;
        }
    return nullptr;
}
}  // namespace

Button* find_button(World& world, const std::vector<std::string_view>& names) {
    return find_control<Button>(world, names);
}

HoldButton* find_hold_button(World& world, const std::vector<std::string_view>& names) {
    return find_control<HoldButton>(world, names);
}

Vec2 keys_to_stick(bool up, bool down, bool left, bool right) {
    Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.0f ? v / len : v;
}

}  // namespace sk::client
