#include "client/Controls.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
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
        {"Return", {"play", "play_button", "continue", "next", "ok", "objective_play", "failure_reload"}},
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

namespace {
template <class B>
B* find_control(World& world, const std::vector<std::string_view>& names) {
    const auto all = world.components_of_type<B>();
    for (std::string_view n : names)
        for (B* b : all) {
            GameObject& o = b->game_object();
            if (o.active_in_hierarchy() && b->enabled() && b->interactable && answers_to(o, n))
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
