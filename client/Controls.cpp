/*
 * Turns keys and gamepad buttons into actions, and actions into the on-screen controls that carry
 * them out. A binding is stored at its action's index in key_actions(), so a key goes through
 * actions_of() to indices, an index gives a list of names, and find_control() picks the live
 * control that answers to one of them. Button pairs are filtered there by the player's state, so a
 * key whose names list both halves reaches the one that applies. The key tables hold views, so the
 * bindings behind them must stay alive and unchanged while a table is in use.
 */
#include "client/Controls.h"

#include <algorithm>
#include <cmath>

#include "client/KeyActions.h"

#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
#include "platform/present/Facts.h"
#include "platform/present/PlayerFacts.h"
#include "platform/ui/Button.h"

namespace sk::client {

// Slot i of keys_ belongs to entry i of key_actions(); the lookups below index both with the same
// number, so the order must match.
KeyBindings::KeyBindings() {
    for (const KeyAction& a : key_actions()) keys_.emplace_back(a.key);
}

std::size_t KeyBindings::find(std::string_view id) {
    const auto& all = key_actions();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id) return i;
    return all.size();
}

std::vector<std::size_t> KeyBindings::actions_of(std::string_view key) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) out.push_back(i);
    // A key bound to some action never falls through to the alternatives, so rebinding an arrow
    // takes it away from the stick. The empty check keeps an empty key from matching the actions
    // that have no alternative.
    if (!out.empty() || key.empty()) return out;
    const auto& all = key_actions();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].alt == key) out.push_back(i);
    return out;
}

std::vector<std::size_t> KeyBindings::conflicts_of(std::size_t action) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (i != action && keys_[i] == keys_[action]) out.push_back(i);
    return out;
}

bool KeyBindings::has_conflicts() const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (!conflicts_of(i).empty()) return true;
    return false;
}

namespace {
// Every key that does something, each once: the bound ones, then the alternatives still free.
std::vector<std::string_view> live_keys(const std::vector<std::string>& keys) {
    std::vector<std::string_view> out;
    // Dropping repeats matters to clicks() and holds(), which expand a key into its actions: a key
    // shared by two click actions would otherwise give four entries instead of two.
    auto add = [&out](std::string_view k) {
        if (!k.empty() && std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    };
    for (const std::string& k : keys) add(k);
    for (const KeyAction& a : key_actions())
        if (std::find(keys.begin(), keys.end(), a.alt) == keys.end()) add(a.alt);
    return out;
}
}  // namespace

std::vector<KeyClick> KeyBindings::clicks() const {
    std::vector<KeyClick> out;
    const auto& all = key_actions();
    for (std::string_view k : live_keys(keys_))
        for (std::size_t i : actions_of(k))
            if (all[i].kind == ActionKind::Click) out.push_back({k, all[i].names});
    return out;
}

std::vector<KeyHold> KeyBindings::holds() const {
    std::vector<KeyHold> out;
    const auto& all = key_actions();
    for (std::string_view k : live_keys(keys_))
        for (std::size_t i : actions_of(k))
            if (all[i].kind == ActionKind::Hold) out.push_back({k, all[i].names});
    return out;
}

std::vector<std::string_view> KeyBindings::stick_keys(bool prefer_alt) const {
    std::vector<std::string_view> out;
    const auto& all = key_actions();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != ActionKind::Stick) continue;
        // An alternative that has been bound to some action no longer pushes the stick, so the
        // bound key is given in its place.
        const bool alt_free =
            !all[i].alt.empty() && std::find(keys_.begin(), keys_.end(), all[i].alt) == keys_.end();
        out.push_back(prefer_alt && alt_free ? all[i].alt : std::string_view(keys_[i]));
    }
    return out;
}

// Swapping exchanges only A and X. The ids returned here must match those in key_actions(), since
// callers compare the two.
std::string_view pad_action(PadButton b, bool swapped) {
    switch (b) {
        case PadButton::A:
            return swapped ? "attack" : "fly";
        case PadButton::X:
            return swapped ? "fly" : "attack";
        case PadButton::Y:
            return "fire";
        case PadButton::B:
            return "eat";
        case PadButton::LeftShoulder:
            return "drink";
        case PadButton::RightShoulder:
            return "pick";
        case PadButton::Start:
            return "pause";
        case PadButton::LeftStick:
            return "run";
        case PadButton::DpadUp:
            return "up";
        case PadButton::DpadDown:
            return "down";
    }
    return {};
}

const std::vector<std::pair<PadButton, std::string_view>>& pad_buttons() {
    static const std::vector<std::pair<PadButton, std::string_view>> table = {
        {PadButton::A, "A"},
        {PadButton::X, "X"},
        {PadButton::Y, "Y"},
        {PadButton::B, "B"},
        {PadButton::LeftShoulder, "LB"},
        {PadButton::RightShoulder, "RB"},
        {PadButton::LeftStick, "Left stick click"},
        {PadButton::DpadUp, "D-pad up"},
        {PadButton::DpadDown, "D-pad down"},
        {PadButton::Start, "Start"},
    };
    return table;
}

namespace {
// The tables' keys are views into the bindings, which must outlive them.
const KeyBindings& defaults() {
    static const KeyBindings keys;
    return keys;
}
}  // namespace

const std::vector<KeyClick>& key_clicks() {
    // Built once, on the first call, from the defaults; a player's remapped keys do not show up
    // here.
    static const std::vector<KeyClick> table = defaults().clicks();
    return table;
}

const std::vector<KeyHold>& key_holds() {
    static const std::vector<KeyHold> table = defaults().holds();
    return table;
}

// An id "hud/eat" answers to "hud/eat" and to "eat", but not to a middle part of a longer path; an
// id without a slash has to match whole.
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

// Without PlayerFacts in the world neither half of a pair is hidden. While the player is eating,
// "eat" is hidden and "eat_off" is not; otherwise it is the other way round.
bool pair_hidden(World& world, const GameObject& obj) {
    const auto& pairs = button_pairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const bool on = answers_to(obj, pairs[i].on), off = !on && answers_to(obj, pairs[i].off);
        if (!on && !off) continue;
        const auto* p = first_facts<PlayerFacts>(world);
        if (!p) return false;
        // Index 0 is the eating pair, so the order of button_pairs() decides which state is read.
        // A third pair would be treated as drinking unless this line changes too.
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

std::string_view key_hint(const GameObject& obj) { return key_hint(obj, defaults()); }

// The first action in table order with a name that fits gives the hint. The result may be a view
// into `keys`, so it must not outlive those bindings or a change to them.
std::string_view key_hint(const GameObject& obj, const KeyBindings& keys) {
    const auto& all = key_actions();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const KeyAction& a = all[i];
        if (a.kind == ActionKind::Stick || a.group == "Menus") continue;
        for (std::string_view n : a.names)
            if (answers_to(obj, n)) {
                const std::string& k = keys.key(i);
                // The default's short name only while the default key is bound.
                return !a.hint.empty() && k == a.key ? a.hint : std::string_view(k);
            }
    }
    return {};
}

namespace {
// Names form the outer loop, so an earlier name wins even when a later name's control comes first
// in the scene. A control that is inactive, disabled, not interactable or the hidden half of a
// pair is passed over, and the search goes on to the next candidate.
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

Button* action_button(World& world, std::size_t action) {
    const auto& all = key_actions();
    // The range check also covers the size() that KeyBindings::find() returns for an unknown id.
    if (action >= all.size() || all[action].kind != ActionKind::Click) return nullptr;
    return find_button(world, all[action].names);
}

std::vector<Button*> key_buttons(World& world, const KeyBindings& keys, std::string_view key) {
    std::vector<Button*> out;
    for (std::size_t a : keys.actions_of(key))
        if (Button* b = action_button(world, a)) out.push_back(b);
    return out;
}

HoldButton* find_hold_button(World& world, const std::vector<std::string_view>& names) {
    return find_control<HoldButton>(world, names);
}

// Opposite keys cancel out. Forward and right give (1, 1), of length about 1.41, which is scaled
// to about (0.71, 0.71) so that diagonals are not faster; with no key held the length is 0 and the
// division is skipped.
Vec2 keys_to_stick(bool up, bool down, bool left, bool right) {
    Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.0f ? v / len : v;
}

}  // namespace sk::client
